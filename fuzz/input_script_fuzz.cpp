// Pointer scripts, as text and as JSON: a complete script or an error naming the line; every
// accepted point is finite.
#include "engine/platform/input_script.h"
#include "fuzz/fuzz_support.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    aha::fuzz::QuietLog();
    std::string_view text = aha::fuzz::AsText(data, size);
    for (const aha::InputScriptResult& r : {aha::ParseInputScript(text, "fuzz.input"),
                                            aha::ParseJsonInputScript(text, "fuzz.json")}) {
        for (const aha::ScriptEvent& e : r.Script.Events) {
            if (!std::isfinite(e.Position.x) || !std::isfinite(e.Position.y)) std::abort();
        }
    }
    return 0;
}
