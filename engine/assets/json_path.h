#pragma once
// A JSON pointer built on the stack while walking a document, rendered only when a message needs
// it ("/objects/0/components/1/fields/MinLineLength"). Walking a large template allocates no
// pointer strings. Internal to engine/assets.

#include <string>
#include <string_view>

namespace aha {

// One JSON pointer reference token ("a/b" → "a~1b").
inline std::string EscapePointerToken(std::string_view token) {
    std::string out;
    out.reserve(token.size());
    for (char c : token) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

class JsonPath {
public:
    JsonPath() = default;
    // The key must outlive this node (keys of the document, or literals).
    JsonPath Key(std::string_view name) const { return JsonPath(this, name, 0, false); }
    JsonPath Index(size_t position) const { return JsonPath(this, {}, position, true); }

    std::string Render() const {
        std::string out = parent ? parent->Render() : std::string();
        if (!parent) return out;
        out += '/';
        out += isIndex ? std::to_string(index) : EscapePointerToken(key);
        return out;
    }

private:
    JsonPath(const JsonPath* up, std::string_view k, size_t i, bool byIndex)
        : parent(up), key(k), index(i), isIndex(byIndex) {}

    const JsonPath* parent = nullptr;
    std::string_view key;
    size_t index = 0;
    bool isIndex = false;
};

}  // namespace aha
