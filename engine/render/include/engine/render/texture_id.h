#pragma once
// A small value handle to a texture owned by a Renderer.
//
// The renderer keeps a slot table; an id names a slot and the slot's generation when the id was
// handed out. Once the texture is destroyed its slot's generation moves on, so a kept id reads as
// stale instead of silently naming whatever texture reuses the slot. The default id names nothing
// (and, as a render target, the screen).
//
// An id also fits in a positive int (ToInt/FromInt) for fields that hold a texture without
// knowing this module, such as Camera::TargetTexture: slot in the low 16 bits, generation above.

#include <cstdint>
#include <functional>

namespace aha::render {

struct TextureId {
    uint32_t Slot = 0;  // 0 = no texture; slots count from 1
    uint32_t Generation = 0;

    static constexpr uint32_t kMaxSlot = 0xFFFF;
    static constexpr uint32_t kMaxGeneration = 0x7FFF;

    constexpr explicit operator bool() const { return Slot != 0; }
    constexpr bool operator==(const TextureId&) const = default;

    // 0 for the empty id; round-trips every id a renderer issues.
    constexpr int ToInt() const {
        return static_cast<int>(((Generation & kMaxGeneration) << 16) | (Slot & kMaxSlot));
    }
    static constexpr TextureId FromInt(int value) {
        if (value <= 0) return {};
        auto v = static_cast<uint32_t>(value);
        return {v & kMaxSlot, (v >> 16) & kMaxGeneration};
    }
};

}  // namespace aha::render

template <>
struct std::hash<aha::render::TextureId> {
    size_t operator()(const aha::render::TextureId& id) const noexcept {
        return std::hash<uint64_t>{}((uint64_t(id.Generation) << 32) | id.Slot);
    }
};
