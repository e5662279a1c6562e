// PointerInput: one edge per frame, primary pointer only.

#include "engine/platform/pointer_input.h"
#include "tests/engine/platform/pointer_words.h"

#include <gtest/gtest.h>

#include <string>

namespace aha {
namespace {

std::string Frame(PointerInput& input) {
    input.BeginFrame();
    return test::PointerWords(input);
}

TEST(PointerInput, PressHoldMoveRelease) {
    PointerInput input;
    EXPECT_EQ(Frame(input), "up 0,0");
    input.Down({10, 20});
    EXPECT_EQ(Frame(input), "press 10,20");
    EXPECT_TRUE(input.Held());
    EXPECT_EQ(Frame(input), "held 10,20");
    input.Move({11, 21});
    input.Move({12, 22});
    EXPECT_EQ(Frame(input), "held 12,22");  // the last move of the frame
    input.Up({13, 23});
    EXPECT_EQ(Frame(input), "release 13,23");
    EXPECT_FALSE(input.Held());
    EXPECT_EQ(Frame(input), "up 13,23");
}

// A tap faster than a frame must still reach the zones as a press followed by a release.
TEST(PointerInput, TapWithinOneFrameIsPressedThenReleasedNextFrame) {
    PointerInput input;
    input.Down({5, 5});
    input.Move({6, 6});
    input.Up({7, 7});
    EXPECT_EQ(Frame(input), "press 6,6");
    EXPECT_TRUE(input.Held());
    EXPECT_EQ(Frame(input), "release 7,7");
    EXPECT_EQ(Frame(input), "up 7,7");
}

TEST(PointerInput, BurstOfGesturesIsSpreadOneEdgePerFrame) {
    PointerInput input;
    input.Down({1, 1});
    input.Up({1, 1});
    input.Down({2, 2});
    input.Move({3, 3});
    input.Up({4, 4});
    input.Move({9, 9});  // hover after the last release
    EXPECT_EQ(Frame(input), "press 1,1");
    EXPECT_EQ(Frame(input), "release 1,1");
    EXPECT_EQ(Frame(input), "press 3,3");
    EXPECT_EQ(Frame(input), "release 4,4");
    EXPECT_EQ(Frame(input), "up 9,9");
}

TEST(PointerInput, ReleaseAndNewPressInOneFrameGetAFrameEach) {
    PointerInput input;
    input.Down({1, 1});
    EXPECT_EQ(Frame(input), "press 1,1");
    input.Up({1, 1});
    input.Down({8, 8});
    EXPECT_EQ(Frame(input), "release 1,1");
    EXPECT_EQ(Frame(input), "press 8,8");
}

TEST(PointerInput, OnlyThePrimaryPointerCounts) {
    PointerInput input;
    input.Down({1, 1}, PointerSource::Touch, 7);
    input.Down({50, 50}, PointerSource::Touch, 8);  // second finger: ignored
    input.Move({60, 60}, PointerSource::Touch, 8);
    input.Move({500, 500}, PointerSource::Mouse);  // mouse while a finger is down: ignored
    input.Move({2, 2}, PointerSource::Touch, 7);
    EXPECT_EQ(Frame(input), "press 2,2");
    input.Up({2, 2}, PointerSource::Touch, 8);
    EXPECT_EQ(Frame(input), "held 2,2");
    input.Up({3, 3}, PointerSource::Touch, 7);
    EXPECT_EQ(Frame(input), "release 3,3");
    // Finger 8 is still down but does not take over; a new press does.
    input.Move({70, 70}, PointerSource::Touch, 8);
    EXPECT_EQ(Frame(input), "up 3,3");
    input.Down({4, 4}, PointerSource::Touch, 9);
    EXPECT_EQ(Frame(input), "press 4,4");
}

TEST(PointerInput, MouseHoverMovesThePointerWhileNothingIsHeld) {
    PointerInput input;
    input.Move({30, 40});
    EXPECT_EQ(Frame(input), "up 30,40");
    input.Up({1, 1});  // an up without a down is noise
    EXPECT_EQ(Frame(input), "up 30,40");
}

TEST(PointerInput, CancelReleasesWhereThePointerWas) {
    PointerInput input;
    input.Cancel();  // nothing held: nothing happens
    EXPECT_EQ(Frame(input), "up 0,0");
    input.Down({10, 10});
    input.Move({15, 15});
    input.Cancel();
    EXPECT_EQ(Frame(input), "press 15,15");
    EXPECT_EQ(Frame(input), "release 15,15");
    input.Up({15, 15});  // the backend's late real release changes nothing
    EXPECT_EQ(Frame(input), "up 15,15");
}

}  // namespace
}  // namespace aha
