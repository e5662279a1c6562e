#pragma once
// Input scripts: timed pointer gestures written as text, for tests, demos and level solutions.
// docs/input-script.md describes the language for authors; in short:
//
//   units world            # or px (the default): 1080x1920 reference pixels, bottom-left origin
//   wait 30                # 30 empty frames
//   tap 0,1.5              # press, release on the next frame
//   drag 20 -1,0 1,0 1,2   # press at the first point, glide through the rest over 20 frames, lift
//   down 0,0 / move 1,1 / slide 10 2,2 / up / at 120
//
// Timing is in frames, so a headless run with a fixed step replays a script exactly. Parsing either
// yields a complete script or an error naming the file, the line and what was expected; a script
// with an error plays nothing.

#include "engine/core/math.h"
#include "engine/platform/pointer_input.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace aha {

enum class ScriptUnits {
    ReferencePixels,  // "px": pixels of the 1080x1920 reference screen, bottom-left origin, y up
    World,            // "world": world units of the main camera (y in [-5, 5] on any screen)
};

inline constexpr float kReferenceScreenWidth = 1080;
inline constexpr float kReferenceScreenHeight = 1920;

struct ScriptEvent {
    long Frame = 0;  // frames after the script starts; 0 is its first frame
    PointerEventKind Kind = PointerEventKind::Move;
    Vec2 Position;  // in the script's units
    int Line = 0;   // the source line that produced it
};

struct InputScript {
    std::string Source;  // file name (or label) used in messages
    ScriptUnits Units = ScriptUnits::ReferencePixels;
    std::vector<ScriptEvent> Events;  // by frame; events of one frame keep their written order
    long Length = 0;                  // frames the script covers, trailing waits included
};

struct InputScriptResult {
    bool Ok = false;
    InputScript Script;  // empty unless Ok
    std::string Error;   // "<source>:<line>: <what was expected, what was found>" unless Ok
};

// Parses `text`; `sourceName` names it in messages. An error is also written to the log.
InputScriptResult ParseInputScript(std::string_view text, std::string_view sourceName);
// The largest script file read: the longest level solution is a few kilobytes.
inline constexpr std::uintmax_t kMaxInputScriptBytes = 1 << 20;

// Reads and parses a file; a missing or unreadable file, one that is not a regular file (a FIFO,
// a device) or one larger than kMaxInputScriptBytes is an error like a parse error.
// A file ending in ".json" holds the same commands as JSON, for files that sit beside templates:
//   {"units": "px", "script": ["wait 10", "drag 30 240,850 840,850"]}
InputScriptResult LoadInputScript(const std::filesystem::path& file);
InputScriptResult ParseJsonInputScript(std::string_view text, const std::string& sourceName);

}  // namespace aha
