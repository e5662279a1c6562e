// SVG pictures rasterised ahead of their first draw, on the renderer's worker thread: they come
// out exactly as the draw would have rasterised them, a draw that was foreseen makes no raster of
// its own, and a drawing SDL_image cannot read says so once and shows the placeholder, foreseen
// or not. (Also run under the thread sanitizer.)

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/render/render_test_util.h"

namespace aha::render {
namespace {

using namespace aha::render::testing;

TEST(RasterAhead, ForeseenPicturesMatchThoseRasterisedWhenDrawn) {
    // stripe.svg: 16 × 16, a green stripe down the middle.
    const struct {
        const char* Name;
        std::vector<PixelSize> Foreseen;
        Rect Drawn;
        int OwnRasters;  // of the first frame
    } cases[] = {
        {"at the document size", {{16, 16}}, {0, 0, 16, 16}, 0},
        {"squashed, rasterised at its longer side", {{160, 40}}, {0, 0, 160, 40}, 0},
        {"several sizes, the same twice", {{32, 32}, {160, 160}, {160, 160}}, {0, 0, 160, 160}, 0},
        {"drawn at another size than foreseen", {{32, 32}}, {0, 0, 80, 80}, 1},
        {"not foreseen", {}, {0, 0, 80, 80}, 1},
    };
    for (const auto& c : cases) {
        auto ahead = Offscreen(200, 200);
        auto plain = Offscreen(200, 200);
        ASSERT_TRUE(ahead && plain);
        TextureId foreseen = ahead->LoadTexture(Fixture("stripe.svg"));
        TextureId drawn = plain->LoadTexture(Fixture("stripe.svg"));
        ASSERT_TRUE(ahead->RastersAhead());
        for (PixelSize size : c.Foreseen) ahead->Foresee(foreseen, size);
        for (int frame = 0; frame < 2; ++frame) {
            ahead->BeginFrame(aha::Color::Black());
            ahead->DrawQuad(c.Drawn, {.Texture = foreseen});
            plain->BeginFrame(aha::Color::Black());
            plain->DrawQuad(c.Drawn, {.Texture = drawn});
            Image a = ahead->ReadPixels(), b = plain->ReadPixels();
            EXPECT_EQ(ahead->Stats().Rasters, frame == 0 ? c.OwnRasters : 0) << c.Name;
            EXPECT_EQ(CountUnequal(a, b), 0) << c.Name << ", frame " << frame;
            const int middle = 200 - int(c.Drawn.height / 2);
            EXPECT_GT(a.At(int(c.Drawn.width / 2), middle).g, 64) << c.Name;  // the stripe
        }
    }
}

TEST(RasterAhead, ADrawingSdlImageCannotReadSaysSoOnceAndShowsThePlaceholder) {
    // unreadable.svg states 20 × 20 in its root, but a nested drawing 10^9 pixels wide makes
    // SDL_image's raster at the document's size fail (a surface too large to make).
    std::vector<std::string> said[2];
    for (bool foresee : {false, true}) {
        auto r = Offscreen(100, 100);
        ASSERT_TRUE(r);
        LogCapture log;
        TextureId id = r->LoadTexture(Fixture("unreadable.svg"));
        ASSERT_NE(id, r->MissingTexture());
        SDL_ClearError();  // the reason must come from the raster, not an earlier failure
        if (foresee) r->Foresee(id, {20, 20});
        for (int frame = 0; frame < 3; ++frame) {
            r->BeginFrame(aha::Color::Black());
            r->DrawQuad({40, 40, 20, 20}, {.Texture = id});
            EXPECT_EQ(r->ReadPixels().At(50, 50), kMagenta) << foresee << ", frame " << frame;
        }
        for (const LogLine& line : log.Lines()) said[foresee].push_back(line.Text);
        ASSERT_EQ(said[foresee].size(), 1u) << foresee;
        EXPECT_NE(said[foresee][0].find("unreadable.svg"), std::string::npos);
    }
    EXPECT_EQ(said[0], said[1]);  // SDL_image's reason, from whichever thread made the raster
}

}  // namespace
}  // namespace aha::render
