/*
 * Converts single JSON values to the engine's field types, checking kind, length and range first.
 * Each reader works on locals or tests the value before assigning, so a failed read leaves the
 * caller's default in place. The vector, scale and colour readers share Numbers for arrays, and
 * refusals are worded through Expected, which quotes the offending value.
 */
#include "json_values.h"

#include <cmath>
#include <limits>

#include "json_document.h"

namespace aha::json_values {

using nlohmann::json;

std::string Expected(std::string_view what, const json& j) {
    return "expected " + std::string(what) + ", found " + DescribeJson(j);
}

std::string Read(const json& j, bool& out) {
    if (!j.is_boolean()) return Expected("true or false", j);
    out = j.get<bool>();
    return {};
}

std::string Read(const json& j, int& out) {
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    // is_number_integer is also true for unsigned values, so they are excluded here and handled
    // below. The parser stores integers without a minus sign as unsigned, which leaves mainly the
    // negative ones for this branch.
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        auto v = j.get<json::number_integer_t>();
        if (v < kMin || v > kMax) return Expected("an integer within 32 bits", j);
        out = static_cast<int>(v);
        return {};
    }
    if (j.is_number_unsigned()) {
        // The limit is cast to the unsigned type so that both sides compare without a sign change:
        // 2147483647 passes and 2147483648 is refused.
        if (j.get<json::number_unsigned_t>() > static_cast<json::number_unsigned_t>(kMax)) {
            return Expected("an integer within 32 bits", j);
        }
        out = static_cast<int>(j.get<json::number_unsigned_t>());
        return {};
    }
    if (j.is_number_float()) {
        // 3.0 is accepted (some tools write every number with a point); 2.5 is a mistake.
        double v = j.get<double>();
        // The range test must come before the cast, since converting a double outside int's range
        // is undefined. For example, 1e10 is whole but is refused here.
        if (std::floor(v) != v || v < kMin || v > kMax) return Expected("an integer", j);
        out = static_cast<int>(v);
        return {};
    }
    return Expected("an integer", j);
}

std::string Read(const json& j, float& out) {
    if (!j.is_number()) return Expected("a number", j);
    out = j.get<float>();
    return {};
}

std::string Read(const json& j, std::string& out) {
    if (!j.is_string()) return Expected("a string", j);
    out = j.get<std::string>();
    return {};
}

namespace {

// Fills `out[0..n)` from an array of exactly `min`..`max` numbers; returns the count or 0.
size_t Numbers(const json& j, size_t min, size_t max, float* out) {
    // Zero can stand for failure because the callers ask for at least two numbers. A bad element
    // may leave earlier slots already overwritten, so callers pass a scratch array and assign
    // their own out only after success.
    if (!j.is_array() || j.size() < min || j.size() > max) return 0;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return 0;
        out[i] = j[i].get<float>();
    }
    return j.size();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Read(const json& j, Vec2& out) {
    float v[2];
    if (!Numbers(j, 2, 2, v)) return Expected("[x, y]", j);
    out = {v[0], v[1]};
    return {};
}

std::string Read(const json& j, Vec3& out) {
    // The preset values fill in what a shorter array omits: [4, 5] becomes (4, 5, 0).
    float v[3] = {0, 0, 0};
    if (!Numbers(j, 2, 3, v)) return Expected("[x, y, z] or [x, y]", j);
    out = {v[0], v[1], v[2]};
    return {};
}

std::string ReadScale(const json& j, Vec3& out) {
    if (j.is_number()) {
        float s = j.get<float>();
        out = {s, s, s};
        return {};
    }
    // The preset is 1 rather than 0, so [2, 3] gives (2, 3, 1) and does not flatten the z axis.
    float v[3] = {1, 1, 1};
    if (!Numbers(j, 2, 3, v)) return Expected("[x, y, z], [x, y] or one number", j);
    out = {v[0], v[1], v[2]};
    return {};
}

std::string Read(const json& j, Color& out) {
    constexpr const char* kWhat = "a colour [r, g, b, a], [r, g, b] or \"#RRGGBB\" / \"#RRGGBBAA\"";
    if (j.is_string()) {
        // The '#' may be left out, as skeleton files do.
        const std::string& s = j.get_ref<const std::string&>();
        size_t start = !s.empty() && s[0] == '#' ? 1 : 0;
        size_t digits = s.size() - start;
        if (digits != 6 && digits != 8) return Expected(kWhat, j);
        unsigned value = 0;
        for (size_t i = start; i < s.size(); ++i) {
            int d = HexDigit(s[i]);
            if (d < 0) return Expected(kWhat, j);
            // Each digit shifts the earlier ones up by four bits, so "#FF8000" ends as 0xFF8000.
            // Eight digits fill exactly 32 bits, and the length check above rules out more.
            value = (value << 4) | static_cast<unsigned>(d);
        }
        // The digit count has to be passed along, because the number alone cannot tell "#00FF8000"
        // from "#FF8000".
        out = Color::Hex(value, digits == 8);
        return {};
    }
    float v[4] = {1, 1, 1, 1};
    if (!Numbers(j, 3, 4, v)) return Expected(kWhat, j);
    // All four slots are checked even for [r, g, b]; the preset alpha of 1 passes.
    for (float c : v) {
        // Catches 0..255 values written where 0..1 is meant.
        if (c < 0 || c > 1) return Expected("colour components in 0..1 (or \"#RRGGBB\")", j);
    }
    out = {v[0], v[1], v[2], v[3]};
    return {};
}

}  // namespace aha::json_values
