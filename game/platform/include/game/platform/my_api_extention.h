#pragma once
// Text clean-up for texts written on Windows: carriage returns would show as stray glyphs or
// double line breaks in labels.

#include <optional>
#include <string>
#include <string_view>

namespace aha::game {

class MyAPIExtention {
public:
    MyAPIExtention() = delete;

    // `input` with every "\r" removed ("a\r\nb" → "a\nb"); no input gives "". Pure; any thread.
    static std::string CheckCorrect(std::optional<std::string_view> input);
};

}  // namespace aha::game
