#pragma once
// A small value handle to a texture owned by a Renderer.
//
// The renderer keeps a slot table; an id names a slot and the slot's generation when the id was
// handed out. Once the texture is destroyed its slot's generation moves on, so a kept id reads as
// stale instead of silently naming whatever texture reuses the slot. The default id names nothing
// (and, as a render target, the screen).

#include <cstdint>
#include <functional>

namespace aha::render {

struct TextureId {
    uint32_t Slot = 0;        // 0 = no texture; slots count from 1
    uint32_t Generation = 0;

    constexpr explicit operator bool() const { return Slot != 0; }
    constexpr bool operator==(const TextureId&) const = default;
};

}  // namespace aha::render

template <>
struct std::hash<aha::render::TextureId> {
    size_t operator()(const aha::render::TextureId& id) const noexcept {
        return std::hash<uint64_t>{}((uint64_t(id.Generation) << 32) | id.Slot);
    }
};
