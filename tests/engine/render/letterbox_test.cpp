#include "engine/render/letterbox.h"

#include <gtest/gtest.h>

namespace aha::render {
namespace {

struct FitCase {
    PixelSize Drawable;
    Letterbox Expected;
};

TEST(Letterbox, FitsTheLargestCentredPortraitArea) {
    const FitCase cases[] = {
        {{1080, 1920}, {0, 0, 1080, 1920}},  // exactly 9:16: no bars
        {{400, 400}, {87, 0, 225, 400}},     // square: bars left and right
        {{900, 800}, {225, 0, 450, 800}},    // landscape
        {{540, 1200}, {0, 120, 540, 960}},   // taller than 9:16: bars above and below
        {{1, 1}, {0, 0, 1, 1}},              // never empty
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(FitLetterbox(c.Drawable), c.Expected)
            << c.Drawable.Width << "x" << c.Drawable.Height;
    }
}

TEST(Letterbox, WindowPointsMapToScreenSpaceWithYUp) {
    // A 400×400 window on a double-density display: drawable 800×800, area 450×800 at x 175.
    Letterbox area = FitLetterbox({800, 800});
    ASSERT_EQ(area, (Letterbox{175, 0, 450, 800}));
    struct Case {
        Vec2 Window, Screen;
    };
    const Case cases[] = {
        {{87.5f, 0}, {0, 800}},     // top-left corner of the area
        {{312.5f, 400}, {450, 0}},  // bottom-right corner
        {{200, 200}, {225, 400}},   // centre
        {{0, 200}, {-175, 400}},    // over the left bar: outside the screen
    };
    for (const Case& c : cases) {
        Vec2 got = WindowToScreen(c.Window, {400, 400}, {800, 800}, area);
        EXPECT_FLOAT_EQ(got.x, c.Screen.x) << c.Window.x << "," << c.Window.y;
        EXPECT_FLOAT_EQ(got.y, c.Screen.y) << c.Window.x << "," << c.Window.y;
    }
}

}  // namespace
}  // namespace aha::render
