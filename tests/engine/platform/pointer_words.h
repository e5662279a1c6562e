#pragma once
// The frame's pointer state as a short phrase, so tests compare whole timelines at once:
// "press 10,20", "held 10,20", "release 13,23" or "up 13,23" (position in whole pixels).

#include "engine/platform/pointer_input.h"

#include <string>

namespace aha::test {

inline std::string PointerWords(const PointerInput& input) {
    std::string word = input.PressedThisFrame()    ? "press"
                       : input.ReleasedThisFrame() ? "release"
                       : input.Held()              ? "held"
                                                   : "up";
    Vec2 p = input.Position();
    return word + " " + std::to_string(static_cast<int>(p.x)) + "," +
           std::to_string(static_cast<int>(p.y));
}

}  // namespace aha::test
