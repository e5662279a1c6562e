#pragma once
// Helpers shared by the render tests: offscreen renderers, pixel comparisons, fixture paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/sdl_renderer.h"

namespace aha::render::testing {

inline std::string Fixture(const std::string& name) {
    return std::string(AHA_TEST_FIXTURES) + "/render/" + name;
}

inline std::unique_ptr<SdlRenderer> Offscreen(int width = 270, int height = 480) {
    auto renderer = SdlRenderer::OpenOffscreen({{width, height}});
    EXPECT_NE(renderer, nullptr);
    return renderer;
}

// Channel-wise closeness; blending rounds differently per backend by a step or two.
inline bool Near(Rgba8 a, Rgba8 b, int tolerance = 2) {
    auto close = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

inline std::string Show(Rgba8 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Pixels of `image` inside [x0, x1) × [y0, y1) (image rows, top-down) that differ from `bg`.
inline int CountDifferent(const Image& image, Rgba8 bg, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!Near(image.At(x, y), bg)) ++count;
        }
    }
    return count;
}

// Pixels at which two images of one size differ at all (the exact comparison a redraw or a fill
// of our own must pass against a reference drawing).
inline int CountUnequal(const Image& a, const Image& b) {
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.Height(), b.Height());
    int count = 0;
    for (int y = 0; y < std::min(a.Height(), b.Height()); ++y) {
        for (int x = 0; x < std::min(a.Width(), b.Width()); ++x)
            count += !(a.At(x, y) == b.At(x, y));
    }
    return count;
}

inline constexpr Rgba8 kRed{255, 0, 0, 255};
inline constexpr Rgba8 kGreen{0, 255, 0, 255};
inline constexpr Rgba8 kBlue{0, 0, 255, 255};
inline constexpr Rgba8 kWhite{255, 255, 255, 255};
inline constexpr Rgba8 kBlack{0, 0, 0, 255};
inline constexpr Rgba8 kMagenta{255, 0, 255, 255};

}  // namespace aha::render::testing
