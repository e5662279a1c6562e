// What scratching looks like, in frames of the offscreen renderer: the erase camera draws the
// shared line into the erase texture, the zone's mask shows it, and the picture is cut away there
// so the ground beneath shows through. Also the fixture puzzle's solution, played to its win.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/level_runner.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "tests/game/zones/erase_rig.h"

namespace aha::game {
namespace {

using render::Rgba8;
using test::EraseRig;

constexpr Rgba8 kPicture{0x80, 0x80, 0x80, 0xFF};  // the strip's Base
constexpr Rgba8 kGround{0x2A, 0x9D, 0x4F, 0xFF};   // the level art beneath it

std::string Show(Rgba8 c) {
    std::ostringstream s;
    s << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
    return s.str();
}

bool Near(Rgba8 a, Rgba8 b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 3; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

struct PixelRig : EraseRig {
    explicit PixelRig(int width = 540, int height = 960)
        : EraseRig(2, test::EraseOptions(app::Backend::Offscreen, width, height)) {}
    // The last rendered frame's pixel under a world point.
    Rgba8 At(Vec2 world) {
        render::Image frame = GetWorld().GetService<render::Renderer>()->ReadPixels();
        Vec2 s = ToScreen(world);
        return frame.At(static_cast<int>(s.x), frame.Height() - 1 - static_cast<int>(s.y));
    }
};

#define EXPECT_COLOUR(rig, point, colour)                                   \
    do {                                                                    \
        Rgba8 got = (rig).At(point);                                        \
        EXPECT_TRUE(Near(got, colour))                                      \
            << "at " << (point).x << "," << (point).y << ": " << Show(got); \
    } while (0)

TEST(EraseZonePixels, TheStrokeRevealsWhatLiesBeneathThePictureWhileItLasts) {
    // The phone's shape, a wider and a taller screen: the mask must cover the erase camera's
    // whole view on each, or the scratch lands beside the finger.
    for (auto [width, height] : {std::pair{540, 960}, std::pair{640, 960}, std::pair{480, 1040}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        PixelRig rig(width, height);
        ASSERT_TRUE(rig.Ok());
        const Vec2 pressed{-2.3f, 0.5f}, onStroke{-1.5f, 0.5f}, belowStroke{-1.5f, -0.6f},
            beyondTheTurn{1.75f, 0.5f}, strokeOffPicture{1.2f, -1.6f}, ground{0, -2.5f};
        EXPECT_COLOUR(rig, onStroke, kPicture);
        EXPECT_COLOUR(rig, ground, kGround);

        // Along the upper part of the band, then down off it. A texture shown upside down or
        // mirrored scratches the wrong place; a mask narrower or wider than the camera's view
        // shifts the scratch away from the finger, most at the edges of the screen.
        rig.Down(pressed);
        rig.MoveTo({1.2f, 0.5f}, 0.3f);
        rig.MoveTo({1.2f, -2}, 0.3f);
        EXPECT_COLOUR(rig, pressed, kGround);
        EXPECT_COLOUR(rig, onStroke, kGround);
        EXPECT_COLOUR(rig, belowStroke, kPicture);
        EXPECT_COLOUR(rig, beyondTheTurn, kPicture);
        // Off the picture the stroke itself is not drawn: the mask only cuts.
        EXPECT_COLOUR(rig, strokeOffPicture, kGround);

        rig.Up();
        EXPECT_COLOUR(rig, onStroke, kPicture);
    }
}

TEST(EraseZonePixels, TheLevelHidesItsPictureOnceSolved) {
    PixelRig rig;
    ASSERT_TRUE(rig.Ok());
    rig.Stroke({{-2.3f, 0}, {2.3f, 0}}, 0.25f);
    rig.Frames(1);
    EXPECT_COLOUR(rig, (Vec2{-1.5f, 0.5f}), kGround);
    EXPECT_COLOUR(rig, (Vec2{1.5f, -0.6f}), kGround);
}

// Plays Levels/Level1 with its solution through the level runner; returns the frame of the win
// (0 when it was not won).
long PlaySolution() {
    app::AppOptions o = test::EraseAppOptions();
    o.ReplayFile = test::EraseFixtures() + "/Levels/Level1.solution.json";
    app::Application app(o);
    app.RegisterComponents = test::RegisterForEraseTests;
    app::LevelRunnerOptions runner;
    runner.Level = 1;
    runner.ExpectWin = true;
    app::InstallLevelRunner(app, runner);
    if (!app.Boot()) return 0;
    return app.Run() == 0 ? app.FrameCount() : 0;
}

TEST(EraseZonePuzzle, TheSolutionWinsTheSunnyLevelTheSameWayEveryTime) {
    long first = PlaySolution();
    EXPECT_GT(first, 0) << "the solution did not win Levels/Level1";
    EXPECT_EQ(PlaySolution(), first);
}

}  // namespace
}  // namespace aha::game
