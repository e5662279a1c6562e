#pragma once
// An image file's pixel size read from its first bytes, without decoding it: the PNG header, or
// the width and height attributes of an SVG's root element (whole numbers, optionally in px).
// Anything else (another format, units, a percentage, a size taken from the viewBox alone) gives
// nullopt, and the caller decodes the file to learn its size.

#include <optional>
#include <string>

#include "engine/render/pixel_size.h"

namespace aha::render {

std::optional<PixelSize> ReadImageHeaderSize(const std::string& path);

}  // namespace aha::render
