/*
 * Opens fonts by path and pixel size, keeps them in a bounded cache, and measures or renders text
 * with them. Measure and Render both get their font from Get, which starts SDL2_ttf on first use
 * and closes the least recently used font when the cache is full. All open sizes of a file share
 * one copy of its bytes, which FileBytes tracks and the cache entries own.
 */
#include "engine/render/font_library.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cmath>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "file_bytes.h"

namespace aha::render {

std::string DefaultFontFile(const char* resourcePath) {
    return (Resources::DefaultRoot() / resourcePath).string();
}

FontLibrary::FontLibrary() = default;

FontLibrary::~FontLibrary() {
    // Fonts must be closed before TTF_Quit, and while their entries still hold the bytes they read
    // from.
    for (auto& [key, open] : fonts) TTF_CloseFont(open.Font);
    fonts.clear();
    // TTF_Init/TTF_Quit count, so other users of SDL2_ttf keep theirs.
    if (ttfReady) TTF_Quit();
}

void FontLibrary::SetDefaults(std::string regular, std::string bold) {
    regularPath = std::move(regular);
    boldPath = std::move(bold);
}

// A path in the style wins over its Face; the defaults apply only when that path is empty.
const std::string& FontLibrary::PathFor(const TextStyle& style) const {
    if (!style.FontPath.empty()) return style.FontPath;
    return style.Face == FontFace::Bold ? boldPath : regularPath;
}

// Rounds to the nearest whole size, from 1 to kMaxFontPixels: 0.4 gives 1 and 12.5 gives 13.
int FontLibrary::ClampPixelSize(float pixels) {
    if (!(pixels >= 1)) return 1;  // also catches NaN
    if (pixels > kMaxFontPixels) return kMaxFontPixels;
    return static_cast<int>(std::lround(pixels));
}

// The library keeps ownership of the font. A later Get may close it to make room, so callers
// should fetch it again rather than store it.
TTF_Font* FontLibrary::Get(const std::string& path, int pixelSize) {
    if (!ttfReady) {
        // A failed start is not retried, so it is logged once.
        if (ttfFailed) return nullptr;
        if (TTF_Init() != 0) {
            ttfFailed = true;
            log::Error(std::string("render: cannot start the font library: ") + TTF_GetError());
            return nullptr;
        }
        ttfReady = true;
    }
    auto key = std::make_pair(path, pixelSize);
    if (auto it = fonts.find(key); it != fonts.end()) {
        it->second.LastUse = ++useCounter;
        return it->second.Font;
    }
    // Checked after the cache, so sizes already open keep working when another size of the file
    // has failed.
    if (reportedMissing.count(path)) return nullptr;
    // Once per file: a missing font would otherwise repeat this line every frame.
    auto missing = [&](const std::string& why) {
        reportedMissing.insert(path);
        log::Error("render: cannot open font '" + path + "': " + why + "; its texts are not drawn");
        return nullptr;
    };
    std::shared_ptr<const std::string> bytes = FileBytes(path);
    if (!bytes) return missing(SDL_GetError());
    // Every size reads the one copy; the font keeps `bytes` alive as long as it is open.
    SDL_RWops* mem = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 hands `mem` to SDL2_ttf, which closes it with the font or when opening fails.
    TTF_Font* font = mem ? TTF_OpenFontRW(mem, 1, pixelSize) : nullptr;
    if (!font) return missing(TTF_GetError());
    // Makes room only once the new font is open, so a failure costs no cached font.
    if (static_cast<int>(fonts.size()) >= kMaxOpenFonts) {
        auto oldest = fonts.begin();
        for (auto it = fonts.begin(); it != fonts.end(); ++it) {
            if (it->second.LastUse < oldest->second.LastUse) oldest = it;
        }
        // Closed before the erase, which may release the last hold on the bytes this font reads.
        TTF_CloseFont(oldest->second.Font);
        fonts.erase(oldest);
    }
    fonts[key] = {font, ++useCounter, std::move(bytes)};
    return font;
}

// The whole of font file `path`, read once while any size of it is open; nullptr, with SDL's
// error set, when it cannot be read.
std::shared_ptr<const std::string> FontLibrary::FileBytes(const std::string& path) {
    if (auto it = files.find(path); it != files.end()) {
        // The entry does not keep the bytes alive; once the last font using them is gone, lock
        // gives null and the file is read again.
        if (auto bytes = it->second.lock()) return bytes;
    }
    std::optional<std::string> read = ReadFileBytes(path);
    if (!read) return nullptr;
    // ReadFileBytes counts an empty file as success and sets no error, so one is set here for Get
    // to report.
    if (read->empty()) {
        SDL_SetError("cannot read the file");
        return nullptr;
    }
    auto bytes = std::make_shared<const std::string>(std::move(*read));
    files[path] = bytes;
    return bytes;
}

std::optional<PixelSize> FontLibrary::Measure(const std::string& path, int pixelSize,
                                              std::string_view text, int wrapPixels) {
    if (text.empty()) return std::nullopt;
    TTF_Font* font = Get(path, pixelSize);
    if (!font) return std::nullopt;
    // The view may lack a terminating zero, which c_str supplies.
    std::string utf8(text);
    // A single unwrapped line can be sized without drawing it.
    if (wrapPixels <= 0 && utf8.find('\n') == std::string::npos) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return std::nullopt;
        return PixelSize{w, h};
    }
    // Wrapping rules live inside SDL2_ttf; measuring its own output keeps the two in step.
    SDL_Surface* surface = Render(path, pixelSize, text, wrapPixels, HAlign::Left);
    if (!surface) return std::nullopt;
    PixelSize size{surface->w, surface->h};
    SDL_FreeSurface(surface);
    return size;
}

// The caller must free the returned surface, as Measure does.
SDL_Surface* FontLibrary::Render(const std::string& path, int pixelSize, std::string_view text,
                                 int wrapPixels, HAlign align) {
    if (text.empty()) return nullptr;
    TTF_Font* font = Get(path, pixelSize);
    if (!font) return nullptr;
    int wrapAlign = align == HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                    : align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                             : TTF_WRAPPED_ALIGN_LEFT;
    // Alignment is stored in the shared font, so it is set on each call to replace what the last
    // one left.
    TTF_SetFontWrappedAlign(font, wrapAlign);
    std::string utf8(text);
    // A width of 0 breaks lines only at newlines. Negative widths are turned into 0, since the
    // unsigned cast would make them huge.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), SDL_Color{255, 255, 255, 255},
                                       static_cast<Uint32>(wrapPixels > 0 ? wrapPixels : 0));
    if (!surface) log::Error("render: cannot set text '" + utf8 + "': " + TTF_GetError());
    return surface;
}

}  // namespace aha::render
