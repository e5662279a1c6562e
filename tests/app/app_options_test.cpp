/*
 * Feeds argument lists to ParseOptions and checks the parsed fields on success and a non-empty
 * Error on bad input.
 */
#include <gtest/gtest.h>

#include "app/app_options.h"

namespace aha::app {
namespace {

TEST(AppOptions, ParsesEngineAndGameFlags) {
    // The second list declares the game's own flags: --mode takes the next word as its value,
    // while --expect-win, declared with a trailing !, stands alone.
    auto r =
        ParseOptions({"--offscreen", "--screenshot", "a.png", "--at-frame", "30", "--frames", "40",
                      "--fixed-dt", "0.02", "--seed", "7", "--mode", "iq", "--expect-win"},
                     {"--mode", "--expect-win!"});
    ASSERT_EQ(r.Error, "");
    EXPECT_EQ(r.Options.Display, Backend::Offscreen);
    EXPECT_EQ(r.Options.ScreenshotFile, "a.png");
    EXPECT_EQ(r.Options.ScreenshotFrame, 30);
    EXPECT_EQ(r.Options.Frames, 40);
    EXPECT_FLOAT_EQ(r.Options.FixedDt, 0.02f);
    EXPECT_EQ(r.Options.Seed, 7u);
    EXPECT_EQ(r.Options.Get("--mode"), "iq");
    EXPECT_TRUE(r.Options.Has("--expect-win"));
}

TEST(AppOptions, RejectsBadValuesWithAMessage) {
    // Each row breaks one rule: a missing value, a word for a number, a zero step or frame, a lone
    // size number, an unknown flag, a fractional seed.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},     {"--frames", "ten"}, {"--fixed-dt", "0"}, {"--at-frame", "0"},
        {"--size", "12"}, {"--bogus"},         {"--seed", "1.5"}};
    for (const auto& args : bad) {
        auto r = ParseOptions(args);
        EXPECT_FALSE(r.Error.empty()) << args[0];
    }
}

}  // namespace
}  // namespace aha::app
