/*
 * Compares the size read from a picture's header with the size the full decoder reports, and
 * checks that the header reader gives no answer when the text leaves room for doubt. The first
 * test walks the real asset tree and loads each SVG and PNG both ways. The others feed small
 * handwritten files through a fixture, which remembers each path it wrote so that TearDown can
 * delete it, even after a failed assertion.
 */
#include "engine/render/image_header.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "tests/engine/render/render_test_util.h"

namespace aha::render {
namespace {

namespace fs = std::filesystem;

// Layout trusts the header's size instead of decoding: it must be the size the decoder gives, for
// every picture the game ships, and every one of them must be readable that way (or the game would
// fall back to rasterising an SVG in the middle of play).
TEST(ImageHeader, GivesTheDecodedSizeOfEveryShippedImage) {
    int checked = 0;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(AHA_SOURCE_DIR) / "assets")) {
        std::string ext = entry.path().extension().string();
        if (ext != ".svg" && ext != ".png") continue;
        std::string file = entry.path().string();
        std::optional<PixelSize> header = ReadImageHeaderSize(file);
        ASSERT_TRUE(header.has_value()) << file;
        std::optional<Image> decoded = Image::Load(file);
        ASSERT_TRUE(decoded.has_value()) << file;
        EXPECT_EQ(header->Width, decoded->Width()) << file;
        EXPECT_EQ(header->Height, decoded->Height()) << file;
        ++checked;
    }
    // With no matching file the loop would check nothing and the test would still pass, so at
    // least one picture must have been compared.
    EXPECT_GT(checked, 0);
}

class ImageHeaderFile : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = ::testing::TempDir() + name;
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file, so the caller can read the returned path at once.
        std::ofstream(path, std::ios::binary) << bytes;
        written.push_back(path);
        return path;
    }
    void TearDown() override {
        // A name written several times is listed several times; removing a path that is already
        // gone returns false and does not throw.
        for (const auto& p : written) fs::remove(p);
    }
    std::vector<std::string> written;
};

TEST_F(ImageHeaderFile, ReadsTheRootSizeOfAnSvgAndNotAnInnerOne) {
    // Holds decoys around the right answer: stroke-width ends in "width" and comes first, and the
    // inner rect has a 5 by 5 size of its own. The "px" suffix and the single quotes must both be
    // accepted.
    auto size = ReadImageHeaderSize(Write("aha_header_a.svg",
                                          "<?xml version=\"1.0\"?>\n<!-- art -->\n"
                                          "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                          "stroke-width=\"9\" width=\"120px\" height='80'>"
                                          "<rect width=\"5\" height=\"5\"/></svg>"));
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, (PixelSize{120, 80}));
}

TEST_F(ImageHeaderFile, LeavesSizesItCannotBeSureOfToTheDecoder) {
    // The closing tag is appended to each root, so in the case with no ">" of its own the first
    // one found belongs to "</svg>".
    for (const char* root :
         {"<svg width=\"10mm\" height=\"10mm\">", "<svg width=\"50%\" height=\"20\">",
          "<svg viewBox=\"0 0 10 10\">", "<svg width=\"10.5\" height=\"20\">",
          "<svg width=\"0\" height=\"20\">", "<svg width=\"20\"",
          "<!-- <svg width=\"20\" height=\"20\"> --><svg>",
          "<!DOCTYPE x [<svg width=\"20\" height=\"20\">]><svg>",
          "<svg width=\"20\" height=\"20\" width=\"0\">",
          "<svg width=\"20\" height=\"20\"><svg width=\"30\" height=\"30\"></svg>"}) {
        EXPECT_FALSE(ReadImageHeaderSize(Write("aha_header_b.svg", std::string(root) + "</svg>")))
            << root;
    }
    // Eight signature bytes and six more make 14, but a PNG keeps its width and height in bytes 16
    // to 23.
    EXPECT_FALSE(ReadImageHeaderSize(Write("aha_header_c.png", "\x89PNG\r\n\x1a\n short")));
    EXPECT_FALSE(ReadImageHeaderSize(::testing::TempDir() + "aha_header_missing.png"));
}

}  // namespace
}  // namespace aha::render
