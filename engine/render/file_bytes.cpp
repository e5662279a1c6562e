/*
 * Reads a file through SDL in one go, giving back all of its bytes or none.
 */
#include "file_bytes.h"

#include <SDL2/SDL.h>

#include <cstdint>

namespace aha::render {

std::optional<std::string> ReadFileBytes(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    Sint64 size = SDL_RWsize(file);
    // The upper limit also lets FontLibrary::Get cast the size to int.
    bool ok = size >= 0 && size <= INT32_MAX;
    if (ok && size > 0) {
        bytes.resize(static_cast<size_t>(size));
        ok = SDL_RWread(file, bytes.data(), 1, bytes.size()) == bytes.size();
    }
    SDL_RWclose(file);
    if (!ok) {
        SDL_SetError("cannot read the file");
        return std::nullopt;
    }
    return bytes;
}

}  // namespace aha::render
