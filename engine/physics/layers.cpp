/*
 * Maps layer names to indices and bits through one table built at compile time. Mask building goes
 * from name to index to bit, and a failed lookup logs an error and contributes nothing to the
 * mask.
 */
#include "engine/physics/layers.h"

#include <array>

#include "engine/core/log.h"

namespace aha::physics {
namespace {

// Unnamed layers are empty strings: they exist (a GameObject may sit on them) but no name finds
// them.
constexpr std::array<std::string_view, kLayerCount> kLayerNames = [] {
    std::array<std::string_view, kLayerCount> names{};
    names[kDefaultLayer] = "Default";
    names[kTransparentFXLayer] = "TransparentFX";
    names[kIgnoreRaycastLayer] = "Ignore Raycast";
    names[kWaterLayer] = "Water";
    names[kUILayer] = "UI";
    names[kPassPointLayer] = "PassPoint";
    names[kPassBoxLayer] = "PassBox";
    names[kZoneLayer] = "Zone";
    names[kMoveItemLayer] = "MoveItem";
    names[kFallItemLayer] = "FallItem";
    return names;
}();

int MaskOf(std::string_view name) {
    int index = LayerIndex(name);
    // The -1 of a failed lookup stops here, since passing it to LayerBit would log a second error.
    return index < 0 ? 0 : LayerBit(index);
}

}  // namespace

int LayerIndex(std::string_view name) {
    // Unnamed slots hold empty strings, so without this guard an empty name would match layer 3,
    // the first of them.
    if (!name.empty()) {
        for (int i = 0; i < kLayerCount; ++i) {
            if (kLayerNames[i] == name) return i;
        }
    }
    // These names are written out by hand, so a change to kLayerNames has to be repeated here.
    log::Error("Physics layer \"" + std::string(name) +
               "\" does not exist; the layer table names " +
               "Default, TransparentFX, Ignore Raycast, Water, UI, PassPoint, PassBox, Zone, " +
               "MoveItem and FallItem");
    return -1;
}

std::string_view LayerName(int index) {
    if (index < 0 || index >= kLayerCount) {
        log::Error("Physics layer index " + std::to_string(index) + " is outside 0..31");
        return {};
    }
    return kLayerNames[index];
}

int LayerBit(int index) {
    if (index < 0 || index >= kLayerCount) {
        log::Error("Physics layer index " + std::to_string(index) + " is outside 0..31");
        return 0;
    }
    // The shift is unsigned because layer 31 lands on the sign bit; its mask is a negative int.
    return static_cast<int>(1u << index);
}

int GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    // PassPoint and PassBox give 64 | 128 = 192; an empty list gives 0.
    for (std::string_view name : names) mask |= MaskOf(name);
    return mask;
}

int GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (const std::string& name : names) mask |= MaskOf(name);
    return mask;
}

}  // namespace aha::physics
