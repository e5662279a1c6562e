#pragma once
// How deeply a JSON text nests, found without building anything.
//
// Every later step over a parsed document (dump, comparison, our own walkers) recurses once per
// level, so a document nested 100,000 deep overflows the stack long before any size cap bites.
// Loaders of outside text call this first and refuse a document deeper than they can need.
// Strings and comments (// and /* */, which hand-written files may carry) are skipped, so a
// bracket inside them does not count. Linear in the text, no allocation, never throws.

#include <cstddef>
#include <string_view>

namespace aha {

// The deepest nesting of arrays and objects in `text` (0 for a scalar). Stops counting once
// `limit` is exceeded and returns limit + 1, so a hostile text costs no more than a good one.
inline size_t JsonNestingDepth(std::string_view text, size_t limit) {
    size_t depth = 0, deepest = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return limit + 1;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Deep enough for any file or reply this game reads; templates have their own, equal, limit.
inline constexpr size_t kMaxJsonNesting = 256;

}  // namespace aha
