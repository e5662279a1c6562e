/*
 * Holds pixels in one tightly packed, top-down RGBA array and moves them to and from image files
 * through SDL surfaces. Load converts the decoded file to the array's byte order and copies it in;
 * SavePng lends the array to a temporary surface for encoding. Failures are logged and returned,
 * not thrown.
 */
#include "engine/render/image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace aha::render {

static_assert(sizeof(Rgba8) == 4, "Rgba8 is read and written as SDL_PIXELFORMAT_RGBA32");

Rgba8 Rgba8::From(aha::Color c) {
    // Halves round away from zero: 0.5 gives 127.5, stored as 128.
    auto channel = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

Image::Image(int w, int h, Rgba8 fill) {
    // One bad side leaves both at 0, so Empty() holds and the bounds checks in At and Set reject
    // every coordinate.
    if (w <= 0 || h <= 0) return;
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
}

Rgba8 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // The cast makes the index arithmetic size_t, so large images don't overflow int.
    return pixels[static_cast<size_t>(y) * width + x];
}

void Image::Set(int x, int y, Rgba8 value) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<size_t>(y) * width + x] = value;
}

std::optional<Image> Image::Load(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log::Error("render: cannot read image '" + path + "': " + IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the check, so a failed conversion doesn't leak it.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log::Error("render: cannot convert image '" + path + "': " + SDL_GetError());
        return std::nullopt;
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row because a surface's pitch may include padding: 3 pixels take 12 bytes,
        // but the pitch could be 16.
        std::memcpy(
            image.Data() + static_cast<size_t>(y) * rgba->w,
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

bool Image::SavePng(const std::string& path) const {
    if (Empty()) {
        log::Error("render: cannot write '" + path + "': the image is empty");
        return false;
    }
    // SDL only reads from the buffer here; the surface does not outlive this call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Rgba8*>(pixels.data()), width, height, 32, Pitch(), SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::Error("render: cannot write '" + path + "': " + SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) log::Error("render: cannot write '" + path + "': " + IMG_GetError());
    // Releases only the surface; the pixels still belong to the vector.
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace aha::render
