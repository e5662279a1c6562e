#pragma once
// Generational slot table behind TextureId; each backend stores its own entry type in it.
// Internal to the render module.

#include <cstdint>
#include <vector>

#include "engine/render/texture_id.h"

namespace aha::render {

template <class Entry>
class TextureTable {
public:
    TextureId Add(Entry entry) {
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            // Ids pack into an int (TextureId::ToInt); 65535 live textures is far beyond any
            // frame, so running out means textures are leaking.
            if (index >= TextureId::kMaxSlot) return {};
            slots.push_back({});
        }
        Slot& s = slots[index];
        s.Value = std::move(entry);
        s.Used = true;
        return {index + 1, s.Generation};
    }

    // The entry, or nullptr when the id is empty, stale or never issued.
    Entry* Find(TextureId id) {
        if (id.Slot == 0 || id.Slot > slots.size()) return nullptr;
        Slot& s = slots[id.Slot - 1];
        return s.Used && s.Generation == id.Generation ? &s.Value : nullptr;
    }
    const Entry* Find(TextureId id) const { return const_cast<TextureTable*>(this)->Find(id); }

    // Frees the slot; returns false when the id was not live.
    bool Remove(TextureId id) {
        if (!Find(id)) return false;
        Slot& s = slots[id.Slot - 1];
        s.Value = Entry{};
        s.Used = false;
        s.Generation = s.Generation % TextureId::kMaxGeneration + 1;  // 1..kMaxGeneration
        freeSlots.push_back(id.Slot - 1);
        return true;
    }

    // Calls fn(id, entry) for every live entry.
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (uint32_t i = 0; i < slots.size(); ++i) {
            if (slots[i].Used) fn(TextureId{i + 1, slots[i].Generation}, slots[i].Value);
        }
    }

private:
    struct Slot {
        Entry Value{};
        uint32_t Generation = 1;
        bool Used = false;
    };
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
};

}  // namespace aha::render
