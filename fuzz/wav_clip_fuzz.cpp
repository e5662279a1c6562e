// Sound file headers (WAV, Ogg): a format or a reason, in time linear in the input.
#include "engine/audio/clip_format.h"
#include "fuzz/fuzz_support.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto probe = aha::audio::ProbeClip({reinterpret_cast<const std::byte*>(data), size});
    if (probe.Ok && (probe.Format.Frequency <= 0 || probe.Format.Channels <= 0 ||
                     !std::isfinite(probe.Format.Length) || probe.Format.Length < 0)) {
        std::abort();  // an accepted header must describe something playable
    }
    return 0;
}
