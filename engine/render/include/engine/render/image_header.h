#pragma once
// An image file's pixel size read from its first bytes, without decoding it: the PNG header, or
// the width and height attributes of an SVG's root element (whole numbers, optionally in px).
// Anything else (another format, units, a percentage, a size taken from the viewBox alone, a
// comment or doctype ahead of the root) gives nullopt, and the caller decodes the file to learn
// its size.

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/pixel_size.h"

namespace aha::render {

std::optional<PixelSize> ReadImageHeaderSize(const std::string& path);
// The same for an SVG document (or its beginning) already in memory.
std::optional<PixelSize> SvgDocumentSize(std::string_view document);
// True for a path that names an SVG file (by its extension, in any case).
bool EndsWithSvg(std::string_view path);

}  // namespace aha::render
