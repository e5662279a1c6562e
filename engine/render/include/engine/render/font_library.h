#pragma once
// Open fonts by (file, pixel size), text measuring and rasterising with SDL2_ttf. Internal to the
// render module: the renderers own one and expose text through Renderer::DrawText/MeasureText.
//
// Fonts open lazily on first use; each file is read once, and all its sizes open from that copy.
// A font file that cannot be opened is logged once and its texts are skipped; nothing here throws
// or asserts on bad files.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/render/pixel_size.h"
#include "engine/render/text_style.h"

struct SDL_Surface;
struct _TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf names its font type so

namespace aha::render {

// The fonts the game ships, as resource paths: the default faces when a style names none.
inline constexpr const char* kDefaultRegularFont = "Fonts/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFont = "Fonts/DejaVuSans-Bold.ttf";
// The file of a shipped font under the default assets root (Resources::DefaultRoot).
std::string DefaultFontFile(const char* resourcePath);

// Open fonts are bounded: beyond this many (file, size) pairs the least recently used closes.
inline constexpr int kMaxOpenFonts = 32;
// Pixel sizes are clamped to this range; a bigger text is drawn scaled up from the largest.
inline constexpr int kMaxFontPixels = 512;

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    void SetDefaults(std::string regular, std::string bold);
    // The file a style draws with: its FontPath, else the default of its face.
    const std::string& PathFor(const TextStyle& style) const;

    // Size in pixels of `text` set at `pixelSize`, wrapped at `wrapPixels` (0: line breaks only).
    // nullopt when the font is missing or the text is empty.
    std::optional<PixelSize> Measure(const std::string& path, int pixelSize, std::string_view text,
                                     int wrapPixels);
    // White text with coverage in alpha (ARGB8888). The caller frees the surface. nullptr when
    // the font is missing or the text is empty.
    SDL_Surface* Render(const std::string& path, int pixelSize, std::string_view text,
                        int wrapPixels, HAlign align);

    static int ClampPixelSize(float pixels);

private:
    _TTF_Font* Get(const std::string& path, int pixelSize);
    std::shared_ptr<const std::string> FileBytes(const std::string& path);

    struct OpenFont {
        _TTF_Font* Font = nullptr;
        uint64_t LastUse = 0;
        std::shared_ptr<const std::string> Bytes;  // the file the font reads, while it is open
    };
    std::map<std::pair<std::string, int>, OpenFont> fonts;
    std::map<std::string, std::weak_ptr<const std::string>> files;
    std::set<std::string> reportedMissing;
    std::string regularPath = DefaultFontFile(kDefaultRegularFont);
    std::string boldPath = DefaultFontFile(kDefaultBoldFont);
    uint64_t useCounter = 0;
    bool ttfReady = false;
    bool ttfFailed = false;
};

}  // namespace aha::render
