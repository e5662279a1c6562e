/*
 * Checks how Image keeps, saves and loads pixels, using small images built in memory and fixture
 * files. Load returns an optional, so the tests assert that it holds a value before they look
 * inside. Where a load is meant to fail, the LogCapture is created first, so that the messages are
 * caught.
 */
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "tests/engine/render/render_test_util.h"

namespace aha::render {
namespace {

using namespace aha::render::testing;

TEST(Image, SavedPngReadsBackPixelForPixel) {
    Image image(3, 2);
    image.Set(0, 0, {255, 0, 0, 255});
    image.Set(1, 0, {0, 255, 0, 128});
    // Full blue under zero alpha: the colour must survive although it is invisible, which it would
    // not if colours were multiplied by alpha on the way to the file.
    image.Set(2, 0, {0, 0, 255, 0});
    image.Set(0, 1, {10, 20, 30, 40});
    image.Set(1, 1, {200, 100, 50, 255});
    image.Set(2, 1, {1, 2, 3, 4});
    std::string path = ::testing::TempDir() + "aha_render_roundtrip.png";
    ASSERT_TRUE(image.SavePng(path));

    std::optional<Image> back = Image::Load(path);
    std::filesystem::remove(path);  // read back: the file has done its job
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->Width(), 3);
    ASSERT_EQ(back->Height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(back->At(x, y), image.At(x, y)) << "at " << x << "," << y;
        }
    }
}

TEST(Image, FixtureRowsRunTopToBottom) {
    std::optional<Image> image = Image::Load(Fixture("quad_colors.png"));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->Width(), 4);
    EXPECT_EQ(image->At(0, 0), kRed);
    EXPECT_EQ(image->At(3, 0), kGreen);
    EXPECT_EQ(image->At(0, 3), kBlue);
    EXPECT_EQ(image->At(3, 3), kWhite);
}

TEST(Image, BrokenFileIsALoggedErrorNotACrash) {
    LogCapture capture;
    EXPECT_FALSE(Image::Load(Fixture("broken.png")).has_value());
    EXPECT_FALSE(Image::Load(Fixture("no_such_file.png")).has_value());
    EXPECT_TRUE(capture.Contains("broken.png"));
    EXPECT_TRUE(capture.Contains("no_such_file.png"));
}

TEST(Image, OutOfRangeAccessIsHarmless) {
    Image image(2, 2, kWhite);
    image.Set(-1, 0, kRed);
    image.Set(2, 0, kRed);
    EXPECT_EQ(image.At(5, 5), Rgba8{});
    EXPECT_EQ(image.At(0, 0), kWhite);
    // A negative width gives an empty image.
    EXPECT_TRUE(Image(-3, 4).Empty());
}

TEST(Image, ColoursRoundToTheNearestByteAndClamp) {
    // 0.5 * 255 = 127.5 rounds up to 128, 0.2 * 255 gives 51, and 1.5 and -1 are clamped to 255
    // and 0.
    EXPECT_EQ(Rgba8::From({0.5f, 1.5f, -1.0f, 0.2f}), (Rgba8{128, 255, 0, 51}));
}

}  // namespace
}  // namespace aha::render
