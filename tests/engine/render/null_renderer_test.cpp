/*
 * Checks the bookkeeping that NullRenderer does in place of drawing: texture ids and sizes, draw
 * counters, the current render target and the nesting of layers. Each test builds its own
 * renderer, so no ids or counts carry over. BeginFrame is the point where state starts again: the
 * draw count returns to zero and layers left open are dropped. Misuse shows up as log lines, which
 * a LogCapture collects from the moment it is created.
 */
#include "engine/render/null_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/shapes.h"
#include "tests/engine/render/render_test_util.h"

namespace aha::render {
namespace {

using namespace aha::render::testing;

TEST(NullRenderer, TexturesHaveTheirRealSizes) {
    NullRenderer renderer;
    struct Case {
        TextureId Id;
        PixelSize Size;
    };
    const Case cases[] = {
        {renderer.LoadTexture(Fixture("quad_colors.png")), {4, 4}},
        {renderer.LoadTexture(Fixture("stripe.svg")), {16, 16}},
        {renderer.CreateTexture(Image(5, 7)), {5, 7}},
        {renderer.CreateRenderTarget({30, 40}), {30, 40}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(renderer.TextureSize(c.Id).has_value());
        EXPECT_EQ(*renderer.TextureSize(c.Id), c.Size);
        // A failed load hands back the placeholder, which is itself a live texture, so being live
        // does not prove that the picture was loaded; the id must differ too.
        EXPECT_NE(c.Id, renderer.MissingTexture());
    }
}

TEST(NullRenderer, MissingImageLogsAndGivesThePlaceholder) {
    NullRenderer renderer;
    LogCapture capture;
    TextureId id = renderer.LoadTexture(Fixture("no_such_image.png"));
    EXPECT_EQ(id, renderer.MissingTexture());
    EXPECT_TRUE(renderer.IsLive(id));
    EXPECT_TRUE(capture.Contains("no_such_image.png"));
    renderer.DestroyTexture(id);  // the placeholder is shared and survives
    EXPECT_TRUE(renderer.IsLive(renderer.MissingTexture()));
}

TEST(NullRenderer, DestroyedTextureIdStaysStaleWhenItsSlotIsReused) {
    NullRenderer renderer;
    TextureId first = renderer.CreateRenderTarget({4, 4});
    renderer.DestroyTexture(first);
    TextureId second = renderer.CreateRenderTarget({8, 8});
    // Both ids name the same slot, so the slot number alone cannot decide whether an id is live.
    // The old id must stay dead even though its slot is occupied again.
    EXPECT_EQ(first.Slot, second.Slot);
    EXPECT_FALSE(renderer.IsLive(first));
    EXPECT_EQ(*renderer.TextureSize(second), (PixelSize{8, 8}));
}

TEST(NullRenderer, CountsWhatItWouldHaveDrawn) {
    NullRenderer renderer;
    renderer.BeginFrame();
    Mesh mesh;
    AppendRect(mesh, {0, 0, 10, 10});
    AppendRect(mesh, {20, 0, 10, 10});
    renderer.Draw(mesh);
    renderer.DrawText("Score", {}, {0, 0, 100, 40});
    renderer.BeginLayer();
    renderer.EndLayer();
    // Two rectangles in one mesh are one draw call of 2 * 2 = 4 triangles. Text has a counter of
    // its own and does not add to the draw calls.
    EXPECT_EQ(renderer.Stats().DrawCalls, 1);
    EXPECT_EQ(renderer.Stats().Triangles, 4);
    EXPECT_EQ(renderer.Stats().TextDraws, 1);
    EXPECT_EQ(renderer.Stats().Layers, 1);
    renderer.BeginFrame();
    EXPECT_EQ(renderer.Stats().DrawCalls, 0);
}

TEST(NullRenderer, MeshWithABadIndexIsSkippedWithAnError) {
    NullRenderer renderer;
    renderer.BeginFrame();
    LogCapture capture;
    const Vertex vertices[3] = {};
    // Three vertices allow indices 0 to 2, so 3 is just past the end and -1 just before the start.
    // The ragged list has valid indices, but four of them leave a triangle unfinished.
    const int outside[3] = {0, 1, 3};
    const int negative[3] = {0, -1, 2};
    const int ragged[4] = {0, 1, 2, 0};
    renderer.Draw(vertices, outside);
    renderer.Draw(vertices, negative);
    renderer.Draw(vertices, ragged);
    EXPECT_EQ(renderer.Stats().DrawCalls, 0);
    // Three rejected meshes, three lines in all.
    EXPECT_EQ(capture.Lines().size(), 3u);
}

TEST(NullRenderer, OnlyRenderTargetsCanBeTargets) {
    NullRenderer renderer({90, 160});
    TextureId picture = renderer.CreateTexture(Image(3, 3));
    TextureId target = renderer.CreateRenderTarget({32, 16});
    LogCapture capture;
    renderer.SetRenderTarget(picture);
    // A refused target changes nothing: no render target is set, so the screen is still the one
    // drawn to.
    EXPECT_FALSE(renderer.RenderTarget());
    EXPECT_TRUE(capture.Contains("not a live render target"));
    renderer.SetRenderTarget(target);
    EXPECT_EQ(renderer.TargetSize(), (PixelSize{32, 16}));
    // Pixels are read from the current target, 32 wide, not from the screen, which is 90 wide.
    EXPECT_EQ(renderer.ReadPixels().Width(), 32);
    renderer.DestroyTexture(target);  // destroying the current target falls back to the screen
    EXPECT_EQ(renderer.TargetSize(), (PixelSize{90, 160}));
}

TEST(NullRenderer, UnbalancedLayersAreReportedAndDroppedAtTheNextFrame) {
    NullRenderer renderer;
    renderer.BeginFrame();
    renderer.BeginLayer();
    // Created only now, so that it catches what the second BeginFrame says about the layer opened
    // above.
    LogCapture capture;
    renderer.BeginFrame();
    EXPECT_EQ(renderer.LayerDepth(), 0);
    EXPECT_FALSE(renderer.RenderTarget());
    EXPECT_TRUE(capture.Contains("still open"));
    // The new frame has already dropped the earlier layer, so this call has no partner and is
    // reported as well.
    renderer.EndLayer();
    EXPECT_TRUE(capture.Contains("EndLayer without BeginLayer"));
}

}  // namespace
}  // namespace aha::render
