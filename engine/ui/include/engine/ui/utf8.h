#pragma once
// Small UTF-8 helpers for typed text: counting, trimming and cleaning code points.
//
// Typed text arrives from the platform a piece at a time and is stored as UTF-8. Limits count
// code points (what a player sees as characters, near enough), never bytes, so a limit never
// splits a character in half.

#include <string>
#include <string_view>

namespace aha::ui::utf8 {

// Code points in `text`; an invalid byte counts as one.
int CodePointCount(std::string_view text);
// Removes the last code point (a lone invalid byte counts as one). Nothing on an empty string.
void PopBack(std::string& text);
// The valid, printable code points of `text`: invalid sequences and control characters (line
// breaks and tabs included) are dropped.
std::string Printable(std::string_view text);
// The first `count` code points of `text`.
std::string_view Prefix(std::string_view text, int count);

}  // namespace aha::ui::utf8
