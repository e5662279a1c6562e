// A LineRenderer stroke drawn through the main camera on the offscreen software renderer, read
// back pixel by pixel: the stroke must come out solid, with no hairline left uncovered between
// the triangles it is built from. At 540×960 the half-height-5 camera makes one world unit 96
// pixels, with the origin at the screen's centre.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_service.h"
#include "engine/render/scene_renderer.h"
#include "tests/engine/render/render_test_util.h"

namespace aha::render {
namespace {

using namespace aha::render::testing;

class LineRendererOffscreen : public ::testing::Test {
protected:
    static constexpr int kW = 540, kH = 960;
    static constexpr float kPixelsPerUnit = 96;

    void SetUp() override {
        renderer = Offscreen(kW, kH);
        ASSERT_NE(renderer, nullptr);
        world.SetService<Screen>(std::make_unique<Screen>(Screen{kW, kH}));
        scene = std::make_unique<SceneRenderer>(*renderer);
        world.CreateObject("main").AddComponent<Camera>().Background = {0, 0, 0, 1};
        line = &world.CreateObject("line").AddComponent<LineRenderer>();
    }

    // Eleven points 0.2 units apart from (-1, -1), setting off at `heading` degrees and turning
    // by `turn` degrees at every joint: the spacing of a finger stroke's samples.
    static std::vector<Vec3> Path(float heading, float turn) {
        std::vector<Vec3> points;
        Vec2 p{-1, -1};
        float angle = heading * kPi / 180;
        for (int i = 0; i < 11; ++i) {
            points.push_back({p.x, p.y, 0});
            p = p + Vec2{std::cos(angle), std::sin(angle)} * 0.2f;
            angle += turn * kPi / 180;
        }
        return points;
    }

    // Pixels whose centre lies well inside the stroke yet do not show `expected`. The software
    // renderer drops vertices onto whole pixels, which moves an edge by up to √2 pixels, so the
    // core stops 1.5 pixels short of the stroke's edge; a crack runs right across it.
    int CoreMisses(const Image& frame, Rgba8 expected) const {
        const float core = 0.5f * line->Width * kPixelsPerUnit - 1.5f;
        int misses = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                Vec2 at{(float(x) + 0.5f - 0.5f * kW) / kPixelsPerUnit,
                        (0.5f * kH - float(y) - 0.5f) / kPixelsPerUnit};
                float nearest = 1e9f;
                for (size_t i = 0; i + 1 < line->Points.size(); ++i) {
                    Vec2 a = line->Points[i].xy(), d = line->Points[i + 1].xy() - a;
                    float t = Clamp01(Vec2::Dot(at - a, d) / Vec2::Dot(d, d));
                    nearest = std::min(nearest, Vec2::Distance(at, a + d * t));
                }
                if (nearest * kPixelsPerUnit < core && !Near(frame.At(x, y), expected)) ++misses;
            }
        }
        return misses;
    }

    World world;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<SceneRenderer> scene;
    LineRenderer* line = nullptr;
};

TEST_F(LineRendererOffscreen, StrokeIsSolidAlongStraightRunsAndGentleTurns) {
    // Upright runs are the hard cases: there SDL's software path took two triangles of a segment
    // for a rectangle and filled that with other rounding, leaving a column or row of pixels to
    // neither piece along the centre line or at a joint.
    struct Case {
        std::string Name;
        float Heading, Turn;
        LineJoin Join = LineJoin::Round;
    };
    const Case cases[] = {
        {"straight right", 0, 0},
        {"straight up", 90, 0},
        {"straight left", 180, 0},
        {"straight down", 270, 0},
        {"straight diagonal", 37, 0},
        {"gentle turn off upright", 90, 0.5f},
        {"turn off level", 0, 5},
        {"turns onto upright", 45, 5},
        {"wide turns back to level", 0, 20},
        {"wide turns, mitred", 0, 20, LineJoin::Miter},
        {"right turns", 180, -3},
    };
    line->Width = 0.34f;
    for (const Case& c : cases) {
        line->Points = Path(c.Heading, c.Turn);
        line->Join = c.Join;
        scene->Render(world);
        EXPECT_EQ(CoreMisses(renderer->ReadPixels(), kWhite), 0) << c.Name;
    }
}

TEST_F(LineRendererOffscreen, SeeThroughStrokeIsEvenAndSolidWhereItsPiecesMeet) {
    // The layer that gives a see-through stroke one alpha must not let overlaps darken nor gaps
    // show the background through.
    line->Width = 0.34f;
    line->Color = {1, 1, 1, 0.5f};
    for (float turn : {0.0f, 20.0f}) {
        line->Points = Path(90, turn);
        scene->Render(world);
        EXPECT_EQ(CoreMisses(renderer->ReadPixels(), {128, 128, 128, 255}), 0) << "turn " << turn;
    }
}

}  // namespace
}  // namespace aha::render
