#pragma once
// Whole files read through SDL's file access, which also reaches packaged assets on Android.
// Private to engine/render.

#include <optional>
#include <string>

namespace aha::render {

// The bytes of `path` (empty for an empty file); nullopt, with SDL's error saying why, when it
// cannot be opened or read whole.
std::optional<std::string> ReadFileBytes(const std::string& path);

}  // namespace aha::render
