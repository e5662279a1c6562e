/*
 * Tests the replay of text input scripts: pixel and world coordinates are mapped to the screen,
 * then timed pointer events are fed into a real PointerInput. A script is parsed, given to a
 * ScriptPlayer and fed by frame number, and the pointer state read back after BeginFrame is
 * compared with the expected timeline. Feed must come before BeginFrame, or a frame's events would
 * show up one frame late.
 */
#include "engine/platform/script_player.h"

#include "tests/engine/platform/pointer_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aha {
namespace {

// EXPECT rather than ASSERT, since gtest's fatal checks need a void function; a parse error is
// reported and the test carries on with whatever Script holds.
InputScript Parse(const char* text) {
    InputScriptResult result = ParseInputScript(text, "test");
    EXPECT_TRUE(result.Ok) << result.Error;
    return result.Script;
}

TEST(ScriptPlayer, ReferencePixelsFollowTheScreenHeightAndStayCentred) {
    struct Case {
        Vec2 Screen, Reference, Expected;
    };
    // Scale is screen height / 1920, and x is measured from the centre: on 1440x1920, reference x
    // 0 gives 720 - 540 = 180.
    const Case cases[] = {
        {{1080, 1920}, {100, 200}, {100, 200}},
        {{540, 960}, {100, 200}, {50, 100}},
        {{1440, 1920}, {540, 960}, {720, 960}},  // a wider screen: the centre stays the centre
        {{1440, 1920}, {0, 0}, {180, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReferencePixelsToScreen(c.Reference, c.Screen), c.Expected)
            << c.Screen.x << "x" << c.Screen.y;
    }
}

TEST(ScriptPlayer, DefaultCameraSpansTenWorldUnitsOfHeight) {
    // 1920 pixels over 10 units is 192 per unit, so 2.8125 units reach the side edge, 540 pixels
    // from the centre.
    WorldToScreenFn toScreen = DefaultWorldToScreen({1080, 1920});
    EXPECT_EQ(toScreen({0, 0}), (Vec2{540, 960}));
    EXPECT_EQ(toScreen({2.8125f, 5}), (Vec2{1080, 1920}));
    EXPECT_EQ(toScreen({-2.8125f, -5}), (Vec2{0, 0}));
    EXPECT_EQ(DefaultWorldToScreen({540, 960})({1, 1}), (Vec2{270 + 96, 480 + 96}));
}

// The replay as the frame loop sees it: feed, BeginFrame, read.
std::vector<std::string> Replay(ScriptPlayer& player, long firstFrame, long lastFrame) {
    PointerInput input;
    std::vector<std::string> states;
    for (long frame = firstFrame; frame <= lastFrame; ++frame) {
        player.Feed(frame, input);
        input.BeginFrame();
        states.push_back(test::PointerWords(input));
    }
    return states;
}

TEST(ScriptPlayer, WorldScriptDrivesPointerInputFrameByFrame) {
    ScriptPlayer player(Parse("units world\nwait 1\ntap 0,0\ndrag 2 0,0 1,0\nwait 1"),
                        {.ScreenSize = {1080, 1920}, .StartFrame = 100});
    // EndFrame is one past the last scripted frame: wait 1, tap 2 (press, release), drag 2 + 2
    // (press, two moves, release), wait 1, giving 108.
    EXPECT_EQ(player.EndFrame(), 100 + 1 + 2 + 4 + 1);
    std::vector<std::string> expected = {
        "up 0,0",           // 100: wait
        "press 540,960",    // 101: tap
        "release 540,960",  // 102
        "press 540,960",    // 103: drag
        "held 636,960",     // 104
        "held 732,960",     // 105
        "release 732,960",  // 106
        "up 732,960",       // 107: wait
    };
    EXPECT_EQ(Replay(player, 100, 107), expected);
    EXPECT_TRUE(player.Done());
}

TEST(ScriptPlayer, GivenWorldToScreenIsUsed) {
    ScriptPlayer player(Parse("units world\ntap 1,2"), {.WorldToScreen = [](Vec2 w) {
                            return Vec2{w.x * 10, w.y * 100};
                        }});
    EXPECT_EQ(player.ToScreen({1, 2}), (Vec2{10, 200}));
    EXPECT_EQ(Replay(player, 0, 0).front(), "press 10,200");
}

TEST(ScriptPlayer, SkippedFramesCatchUpWithoutLosingEdges) {
    ScriptPlayer player(Parse("tap 10,10\ntap 20,20"));
    PointerInput input;
    player.Feed(50, input);  // every event is due at once
    EXPECT_TRUE(player.Done());
    std::vector<std::string> seen;
    // The player is already done, so these edges come from PointerInput's own queue, one per
    // BeginFrame.
    for (int i = 0; i < 5; ++i) {
        input.BeginFrame();
        seen.push_back(input.PressedThisFrame()    ? "press"
                       : input.ReleasedThisFrame() ? "release"
                                                   : "-");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"press", "release", "press", "release", "-"}));
}

TEST(ScriptPlayer, NothingIsFedBeforeTheStartFrame) {
    ScriptPlayer player(Parse("tap 10,10"), {.StartFrame = 5});
    PointerInput input;
    player.Feed(4, input);
    input.BeginFrame();
    EXPECT_FALSE(input.Held());
    EXPECT_FALSE(player.Done());
}

}  // namespace
}  // namespace aha
