/*
 * Checks counting, trimming, filtering and cutting of UTF-8 text by code point rather than by
 * byte, including input that is not valid UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/utf8.h"

namespace aha::ui {
namespace {

struct Utf8Case {
    const char* name;
    std::string text;
    // A byte that belongs to no valid sequence counts as one, and PopBack removes it alone:
    // "a\xE2\x82" counts 3, is trimmed to "a\xE2" and filtered to "a".
    int codePoints;
    std::string afterPop;
    std::string printable;
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, CountsTrimsAndCleansByCodePoint) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(utf8::CodePointCount(c.text), c.codePoints);
    // PopBack edits the string in place, so it gets a copy.
    std::string popped = c.text;
    utf8::PopBack(popped);
    EXPECT_EQ(popped, c.afterPop);
    EXPECT_EQ(utf8::Printable(c.text), c.printable);
}

// \xE2 announces three bytes, so the truncated case has two stray ones. \xC0\xAF is a two-byte
// spelling of '/', which UTF-8 forbids since one byte is enough. Some literals are split so that a
// hex escape doesn't take in the digit or letter behind it.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Test,
    ::testing::Values(Utf8Case{"empty", "", 0, "", ""}, Utf8Case{"ascii", "abc", 3, "ab", "abc"},
                      Utf8Case{"two_byte", "a\xC3\xA9", 2, "a", "a\xC3\xA9"},
                      Utf8Case{"three_byte",
                               "\xE2\x82\xAC"
                               "1",
                               2, "\xE2\x82\xAC",
                               "\xE2\x82\xAC"
                               "1"},
                      Utf8Case{"four_byte_emoji", "x\xF0\x9F\x98\x80", 2, "x", "x\xF0\x9F\x98\x80"},
                      Utf8Case{"truncated_sequence_counts_bytes", "a\xE2\x82", 3, "a\xE2", "a"},
                      Utf8Case{"overlong_form_is_not_a_character", "\xC0\xAF", 2, "\xC0", ""},
                      Utf8Case{"controls_are_not_printable",
                               "a\r\n\x7F"
                               "b",
                               5, "a\r\n\x7F", "ab"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(Utf8, PrefixNeverSplitsACharacter) {
    // Five bytes for three characters: limits of 1 and 2 give two and three bytes, and a limit
    // beyond the end gives the whole string.
    std::string s = "\xC3\xA9t\xC3\xA9";  // "été"
    EXPECT_EQ(utf8::Prefix(s, 1), "\xC3\xA9");
    EXPECT_EQ(utf8::Prefix(s, 2), "\xC3\xA9t");
    EXPECT_EQ(utf8::Prefix(s, 10), s);
    EXPECT_EQ(utf8::Prefix(s, 0), "");
}

}  // namespace
}  // namespace aha::ui
