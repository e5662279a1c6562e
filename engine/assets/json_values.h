#pragma once
// Reading the value kinds of the template format from JSON. Each reader returns an empty string
// on success, else the message ("expected a number, found \"long\""); `out` is changed only on
// success. Internal to engine/assets; brings in nlohmann-json (include from .cpp files only).

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/math.h"

namespace aha::json_values {

std::string Read(const nlohmann::json& j, bool& out);
std::string Read(const nlohmann::json& j, int& out);  // integral numbers within int's range
std::string Read(const nlohmann::json& j, float& out);
std::string Read(const nlohmann::json& j, std::string& out);
std::string Read(const nlohmann::json& j, Vec2& out);  // [x, y]
std::string Read(const nlohmann::json& j, Vec3& out);  // [x, y, z] or [x, y] (z = 0)
std::string Read(const nlohmann::json& j,
                 Color& out);  // [r, g, b(, a)] in 0..1, "#RRGGBB(AA)" ('#' optional)
// A scale: [x, y, z], [x, y] (z = 1) or one number for all three.
std::string ReadScale(const nlohmann::json& j, Vec3& out);

// "expected <what>, found <DescribeJson(j)>"
std::string Expected(std::string_view what, const nlohmann::json& j);

}  // namespace aha::json_values
