#include "engine/skeleton/draw_list.h"

namespace aha::skeleton {

namespace {

Color Multiply(Color p, Color q) {
    return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
}

}  // namespace

std::span<const DrawItem> DrawList::Build(const Skeleton& skeleton, const Affine2& toTarget) {
    items.clear();
    std::span<const Slot> slots = skeleton.Slots();
    std::span<const Bone> bones = skeleton.Bones();
    for (int index : skeleton.DrawOrder) {
        // DrawOrder is public and game code may rearrange it; an index out of range is skipped
        // rather than read.
        if (index < 0 || static_cast<size_t>(index) >= slots.size()) continue;
        const Slot& slot = slots[static_cast<size_t>(index)];
        if (!slot.Attachment) continue;
        const Affine2& boneWorld = bones[static_cast<size_t>(slot.Bone)].World;
        items.push_back({.SlotIndex = index,
                         .Attachment = slot.Attachment,
                         .World = toTarget * boneWorld * slot.Attachment->Local,
                         .Color = Multiply(slot.Color, slot.Attachment->Tint)});
    }
    return items;
}

}  // namespace aha::skeleton
