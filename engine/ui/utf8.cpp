#include "engine/ui/utf8.h"

#include <cstdint>

namespace aha::ui::utf8 {
namespace {

// Length of the valid sequence starting at `i`, or 0 when the byte there does not start one.
size_t SequenceLength(std::string_view s, size_t i, uint32_t* codePoint = nullptr) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t lead = byte(i);
    size_t length;
    uint32_t cp;
    if (lead < 0x80) {
        length = 1;
        cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    if (codePoint) *codePoint = cp;
    return length;
}

}  // namespace

int CodePointCount(std::string_view text) {
    int count = 0;
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceLength(text, i);
        i += n ? n : 1;
        ++count;
    }
    return count;
}

void PopBack(std::string& text) {
    if (text.empty()) return;
    // Step back over continuation bytes to a lead byte, but only if it starts a valid sequence
    // that ends exactly here; otherwise drop the single last byte.
    size_t end = text.size();
    for (size_t back = 1; back <= 4 && back <= end; ++back) {
        size_t start = end - back;
        if (SequenceLength(text, start) == back) {
            text.erase(start);
            return;
        }
    }
    text.pop_back();
}

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        size_t n = SequenceLength(text, i, &cp);
        if (n == 0) {
            ++i;
            continue;
        }
        bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
        if (!control) out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string_view Prefix(std::string_view text, int count) {
    size_t i = 0;
    for (int k = 0; k < count && i < text.size(); ++k) {
        size_t n = SequenceLength(text, i);
        i += n ? n : 1;
    }
    return text.substr(0, i);
}

}  // namespace aha::ui::utf8
