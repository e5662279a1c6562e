// Mixer assets: a mixer or nullptr with one error line, never an exception.
#include "engine/audio/mixer_loader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    aha::fuzz::QuietLog();
    auto mixer = aha::audio::ParseMixer(aha::fuzz::AsText(data, size), "fuzz.json");
    if (mixer) {
        for (const std::string& p : mixer->ExposedParameters()) mixer->SetFloat(p, -10);
    }
    return 0;
}
