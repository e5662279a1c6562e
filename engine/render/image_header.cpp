#include "engine/render/image_header.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

namespace aha::render {
namespace {

// Enough for any root element we ship (comments and an XML declaration come first).
constexpr size_t kHeaderBytes = 4096;

std::optional<PixelSize> PngSize(std::string_view head) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (head.size() < 24 || std::memcmp(head.data(), kSignature, 8) != 0 ||
        head.substr(12, 4) != "IHDR")
        return std::nullopt;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(head[at + i]);
        return v;
    };
    uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 1u << 24 || h > 1u << 24) return std::nullopt;
    return PixelSize{static_cast<int>(w), static_cast<int>(h)};
}

// The value of attribute `name` in the element text `element`, or nullopt (also when it is given
// twice: which one counts is up to the decoder).
std::optional<std::string_view> Attribute(std::string_view element, std::string_view name) {
    std::optional<std::string_view> found;
    for (size_t at = element.find(name); at != std::string_view::npos;
         at = element.find(name, at + 1)) {
        // A whole attribute name: "stroke-width" must not answer for "width".
        bool startsName = at > 0 && std::isspace(static_cast<unsigned char>(element[at - 1]));
        size_t i = at + name.size();
        while (i < element.size() && std::isspace(static_cast<unsigned char>(element[i]))) ++i;
        if (!startsName || i >= element.size() || element[i] != '=') continue;
        ++i;
        while (i < element.size() && std::isspace(static_cast<unsigned char>(element[i]))) ++i;
        if (i >= element.size() || (element[i] != '"' && element[i] != '\'')) return std::nullopt;
        size_t end = element.find(element[i], i + 1);
        if (end == std::string_view::npos || found) return std::nullopt;
        found = element.substr(i + 1, end - i - 1);
        at = end;
    }
    return found;
}

// A whole number of pixels ("300", "300px", "300.0"); nullopt for anything else.
std::optional<int> WholePixels(std::string_view text) {
    std::string value(text);
    if (value.size() > 2 && value.compare(value.size() - 2, 2, "px") == 0)
        value.resize(value.size() - 2);
    if (value.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(value.c_str(), &end);
    if (end != value.c_str() + value.size() || !(v >= 1 && v <= 1 << 16) || v != std::floor(v))
        return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

std::optional<PixelSize> SvgDocumentSize(std::string_view head) {
    // Tags as the decoder splits them: from '<' to the next '>', whatever lies between, with
    // declarations, comments and doctypes skipped. The first other tag must be the root.
    std::string_view element;
    size_t end = 0;
    for (size_t start = head.find('<'); start != std::string_view::npos;
         start = head.find('<', end)) {
        end = head.find('>', start);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view tag = head.substr(start + 1, end - start - 1);
        if (!tag.empty() && (tag[0] == '?' || tag[0] == '!')) continue;
        if (tag.substr(0, 3) != "svg" ||
            (tag.size() > 3 && !std::isspace(static_cast<unsigned char>(tag[3]))))
            return std::nullopt;
        element = tag;
        break;
    }
    if (element.empty()) return std::nullopt;
    // A drawing nested in it sets the size again when the decoder reaches it.
    if (head.find("<svg", end) != std::string_view::npos) return std::nullopt;
    auto w = Attribute(element, "width");
    auto h = Attribute(element, "height");
    if (!w || !h) return std::nullopt;
    auto pw = WholePixels(*w), ph = WholePixels(*h);
    if (!pw || !ph) return std::nullopt;
    return PixelSize{*pw, *ph};
}

bool EndsWithSvg(std::string_view path) {
    if (path.size() < 4) return false;
    std::string ext(path.substr(path.size() - 4));
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return ext == ".svg";
}

std::optional<PixelSize> ReadImageHeaderSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string head(kHeaderBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    if (auto png = PngSize(head)) return png;
    bool svg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    return svg ? SvgDocumentSize(head) : std::nullopt;
}

}  // namespace aha::render
