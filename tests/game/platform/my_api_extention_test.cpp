/*
 * Runs a table of texts through CheckCorrect, which strips carriage returns, keeps line feeds and
 * turns an absent input into an empty string.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "game/platform/my_api_extention.h"

namespace aha::game {
namespace {

TEST(MyAPIExtention, CheckCorrectDropsEveryCarriageReturnAndNothingElse) {
    struct Case {
        std::optional<std::string_view> input;
        std::string expect;
    } cases[] = {
        {std::nullopt, ""},           {"", ""},           {"one\r\ntwo\r\n", "one\ntwo\n"},
        {"one\ntwo\n", "one\ntwo\n"}, {"\r\r\n\r", "\n"}, {"old\rmac", "oldmac"},
        {"no breaks", "no breaks"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MyAPIExtention::CheckCorrect(c.input), c.expect)
            << (c.input ? std::string(*c.input) : std::string("<none>"));
    }
}

}  // namespace
}  // namespace aha::game
