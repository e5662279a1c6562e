#pragma once
// A size in whole pixels (screens, textures, render targets).

namespace aha::render {

struct PixelSize {
    int Width = 0, Height = 0;

    constexpr bool Empty() const { return Width <= 0 || Height <= 0; }
    constexpr bool operator==(const PixelSize&) const = default;
};

}  // namespace aha::render
