/*
 * Measures the meshes that a partial fill leaves of a shape, by total area and bounding box,
 * instead of comparing them with listed vertices. The parameterised cases cut a plain quad
 * directly through AppendFilled and bring the result into the 0..1 space of the rect, so their
 * expected values do not depend on its size or position. The later tests check what area and
 * bounds cannot tell, and the same cut reached through an Image.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/shapes.h"
#include "engine/ui/image.h"
#include "engine/ui/image_fill.h"
#include "tests/engine/ui/ui_fixture.h"

namespace aha::ui {
namespace {

// Adds up half the cross product of two edges per triangle. The absolute value makes winding
// irrelevant, but overlapping triangles count twice, so a mesh with duplicated parts comes out too
// large. Writing i + 2 instead of size - 2 keeps an empty index list from wrapping round.
float Area(const render::Mesh& m) {
    float area = 0;
    for (size_t i = 0; i + 2 < m.Indices.size(); i += 3) {
        Vec2 a = m.Vertices[m.Indices[i]].Position;
        Vec2 b = m.Vertices[m.Indices[i + 1]].Position;
        Vec2 c = m.Vertices[m.Indices[i + 2]].Position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Takes in every vertex, whether or not an index uses it, so leftovers outside the shown part
// would widen the box.
Rect Bounds(const render::Mesh& m) {
    if (m.Vertices.empty()) return {};
    Vec2 lo = m.Vertices[0].Position, hi = lo;
    for (const auto& v : m.Vertices) {
        lo = {std::min(lo.x, v.Position.x), std::min(lo.y, v.Position.y)};
        hi = {std::max(hi.x, v.Position.x), std::max(hi.y, v.Position.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

struct FillCase {
    const char* name;
    FillSettings fill;
    float expectFraction;   // of the rect's area
    Rect expectBoundsNorm;  // bounding box of what is shown, in the rect's 0..1 space
    friend void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }
};

class FillTest : public ::testing::TestWithParam<FillCase> {};

// A 200 × 100 rect away from the origin, so that mistakes in normalising show.
constexpr Rect kRect{-40, 10, 200, 100};

TEST_P(FillTest, ShowsTheRightPartOfTheRect) {
    const FillCase& c = GetParam();
    render::Mesh quad;
    render::AppendRect(quad, kRect);
    render::Mesh out;
    AppendFilled(quad, kRect, c.fill, out);
    EXPECT_NEAR(Area(out) / (kRect.width * kRect.height), c.expectFraction, 1e-4f);
    if (c.expectFraction == 0) {
        EXPECT_TRUE(out.Empty());
        return;
    }
    Rect b = Bounds(out);
    EXPECT_NEAR((b.x - kRect.x) / kRect.width, c.expectBoundsNorm.x, 1e-4f);
    EXPECT_NEAR((b.y - kRect.y) / kRect.height, c.expectBoundsNorm.y, 1e-4f);
    EXPECT_NEAR(b.width / kRect.width, c.expectBoundsNorm.width, 1e-4f);
    EXPECT_NEAR(b.height / kRect.height, c.expectBoundsNorm.height, 1e-4f);
    // Uv follows position on a stretched quad: the cut keeps the texture where it was.
    for (const auto& v : out.Vertices) {
        EXPECT_NEAR(v.Uv.x, (v.Position.x - kRect.x) / kRect.width, 1e-4f);
        EXPECT_NEAR(v.Uv.y, (v.Position.y - kRect.y) / kRect.height, 1e-4f);
    }
}

using M = FillMethod;
INSTANTIATE_TEST_SUITE_P(
    Methods, FillTest,
    ::testing::Values(
        FillCase{
            "horizontal_half_from_the_left", {M::Horizontal, 0, true, 0.5f}, 0.5f, {0, 0, 0.5f, 1}},
        FillCase{"horizontal_quarter_from_the_right",
                 {M::Horizontal, 1, true, 0.25f},
                 0.25f,
                 {0.75f, 0, 0.25f, 1}},
        FillCase{"vertical_from_the_bottom", {M::Vertical, 0, true, 0.3f}, 0.3f, {0, 0, 1, 0.3f}},
        FillCase{"vertical_from_the_top", {M::Vertical, 1, true, 0.5f}, 0.5f, {0, 0.5f, 1, 0.5f}},
        FillCase{"radial360_quarter_clockwise_from_the_bottom",
                 {M::Radial360, 0, true, 0.25f},
                 0.25f,
                 {0, 0, 0.5f, 0.5f}},
        FillCase{"radial360_quarter_counterclockwise_from_the_bottom",
                 {M::Radial360, 0, false, 0.25f},
                 0.25f,
                 {0.5f, 0, 0.5f, 0.5f}},
        FillCase{"radial360_quarter_clockwise_from_the_top",
                 {M::Radial360, 2, true, 0.25f},
                 0.25f,
                 {0.5f, 0.5f, 0.5f, 0.5f}},
        // An eighth reaches the corner in normalised space, whatever the aspect.
        FillCase{"radial360_eighth_reaches_a_corner",
                 {M::Radial360, 0, true, 0.125f},
                 0.125f,
                 {0, 0, 0.5f, 0.5f}},
        FillCase{"radial360_three_quarters", {M::Radial360, 0, true, 0.75f}, 0.75f, {0, 0, 1, 1}},
        FillCase{
            "radial180_half_from_the_bottom", {M::Radial180, 0, true, 0.5f}, 0.5f, {0, 0, 0.5f, 1}},
        FillCase{
            "radial90_half_from_the_bottom_left", {M::Radial90, 0, true, 0.5f}, 0.5f, {0, 0, 1, 1}},
        FillCase{"nothing_at_zero", {M::Radial360, 0, true, 0}, 0, {}},
        FillCase{"amount_below_zero_is_clamped", {M::Horizontal, 0, true, -2}, 0, {}},
        FillCase{"everything_at_one", {M::Radial360, 0, true, 1}, 1, {0, 0, 1, 1}},
        FillCase{"amount_above_one_is_clamped", {M::Vertical, 0, true, 7}, 1, {0, 0, 1, 1}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(ImageFill, Radial90HalfKeepsTheTriangleAboveTheDiagonal) {
    render::Mesh quad;
    render::AppendRect(quad, kRect);
    render::Mesh out;
    AppendFilled(quad, kRect, {M::Radial90, 0, true, 0.5f}, out);
    // Clockwise from the left edge: the top-left corner is shown, the bottom-right is not.
    bool hasTopLeft = false, hasBottomRight = false;
    // Both triangles beside the diagonal have the same area and bounds, so only the corners tell
    // them apart: (-40, 110) must be a vertex and (160, 10) must not.
    for (const auto& v : out.Vertices) {
        hasTopLeft |= Vec2::Distance(v.Position, {kRect.x, kRect.y + kRect.height}) < 1e-3f;
        hasBottomRight |= Vec2::Distance(v.Position, {kRect.x + kRect.width, kRect.y}) < 1e-3f;
    }
    EXPECT_TRUE(hasTopLeft);
    EXPECT_FALSE(hasBottomRight);
}

TEST(ImageFill, FilledImageAtHalfCoversTheLeftHalfOfItsRect) {
    test::UiScene scene;
    GameObject& bar =
        scene.Rect("bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 60}});
    Image& image = bar.AddComponent<Image>();
    image.Type = ImageType::Filled;
    image.FillMethod = FillMethod::Horizontal;
    image.SetFillAmount(0.5f);
    render::Mesh mesh;
    image.BuildMesh(mesh, 1);
    EXPECT_NEAR(Area(mesh), 200 * 60, 1e-2f);
    Rect b = Bounds(mesh);
    EXPECT_NEAR(b.x, -200, 1e-3f);
    EXPECT_NEAR(b.x + b.width, 0, 1e-3f);

    // Rounded shapes are cut the same way: half a pill is half its area.
    image.Shape = ImageShape::RoundedRectangle;
    // A radius of 30 on a bar 60 high rounds the ends fully. The expected area is taken from the
    // whole mesh, not from a circle formula, because a curve made of triangles only approximates
    // it. Simple ignores the fill amount of 0.5, which stays set for the cut that follows.
    image.CornerRadius = 30;
    image.Type = ImageType::Simple;
    render::Mesh whole;
    image.BuildMesh(whole, 1);
    image.Type = ImageType::Filled;
    render::Mesh half;
    image.BuildMesh(half, 1);
    EXPECT_NEAR(Area(half), Area(whole) * 0.5f, Area(whole) * 1e-4f);
}

TEST(ImageFill, FillAmountIsClampedWhereverItIsSet) {
    test::UiScene scene;
    Image& image = scene.Rect("i", {}).AddComponent<Image>();
    // The value is clamped on the way in, so reading FillAmount back gives 1 and 0, not the 1.5
    // and -0.5 passed.
    image.SetFillAmount(1.5f);
    EXPECT_EQ(image.FillAmount(), 1);
    image.SetFillAmount(-0.5f);
    EXPECT_EQ(image.FillAmount(), 0);
}

}  // namespace
}  // namespace aha::ui
