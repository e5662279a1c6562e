#pragma once
// A CPU-side RGBA image with 8 bits per channel: what ReadPixels returns, what CreateTexture
// takes, and how tests look at frames. Rows run top to bottom, as in the image files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace aha::render {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr bool operator==(const Rgba8&) const = default;
    // Rounds each 0..1 channel to the nearest of 0..255 (clamped).
    static Rgba8 From(aha::Color c);
    aha::Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

class Image {
public:
    Image() = default;
    // A width × height image filled with `fill`; negative sizes give an empty image.
    Image(int width, int height, Rgba8 fill = {});

    int Width() const { return width; }
    int Height() const { return height; }
    bool Empty() const { return width == 0 || height == 0; }

    // (x, y) from the top-left corner; out-of-range reads give transparent black.
    Rgba8 At(int x, int y) const;
    void Set(int x, int y, Rgba8 value);  // out-of-range writes are ignored
    Rgba8* Data() { return pixels.data(); }
    const Rgba8* Data() const { return pixels.data(); }
    int Pitch() const { return width * 4; }  // bytes per row

    // Reads any file SDL_image understands; nullopt (and a log error naming the file) on failure.
    static std::optional<Image> Load(const std::string& path);
    // Writes a PNG; false (and a log error) on failure.
    bool SavePng(const std::string& path) const;

private:
    int width = 0, height = 0;
    std::vector<Rgba8> pixels;
};

}  // namespace aha::render
