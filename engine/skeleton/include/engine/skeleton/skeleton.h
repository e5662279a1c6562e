#pragma once
// One posable instance of a SkeletonData: local bone transforms, their world transforms, what each
// slot shows in which colour, and the draw order.
//
// Animations (through AnimationState::Apply) and game code write the local values; call
// UpdateWorldTransforms() afterwards to recompute Bone::World. World transforms are in skeleton
// space (y up); whoever draws the skeleton places that space on screen. A Skeleton keeps its data
// alive; built from no data (a file that failed to load) it is empty and every call is safe.

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/skeleton/skeleton_data.h"

namespace aha::skeleton {

struct Bone {
    const BoneData* Data = nullptr;
    int Parent = -1;  // index into Skeleton::Bones(), -1 for a root
    float X = 0, Y = 0, Rotation = 0, ScaleX = 1, ScaleY = 1;  // local pose
    Affine2 World;  // parent World × Trs(local pose), valid after UpdateWorldTransforms()

    void SetToSetupPose();
    Affine2 LocalMatrix() const;
};

struct Slot {
    const SlotData* Data = nullptr;
    int Bone = 0;  // index into Skeleton::Bones()
    aha::Color Color = aha::Color::White();
    const skeleton::Attachment* Attachment = nullptr;  // owned by the data; nullptr: nothing

    void SetToSetupPose();
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *data; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return data; }

    std::span<Bone> Bones() { return bones; }
    std::span<const Bone> Bones() const { return bones; }
    std::span<Slot> Slots() { return slots; }
    std::span<const Slot> Slots() const { return slots; }
    Bone* FindBone(std::string_view name);
    Slot* FindSlot(std::string_view name);

    // Slot indices in drawing order, back to front. Setup: the slot order of the data.
    std::vector<int> DrawOrder;

    // Bones and slots.
    void SetToSetupPose();
    // Local bone transforms only; world transforms follow at the next UpdateWorldTransforms().
    void SetBonesToSetupPose();
    // Draw order, and each slot's attachment and colour.
    void SetSlotsToSetupPose();

    // Recomputes every Bone::World from the local poses, parents first.
    void UpdateWorldTransforms();

    // Shows the named attachment of the named slot; an empty name shows nothing. An unknown slot
    // or attachment logs an error and changes nothing. Returns whether it changed the slot.
    bool SetAttachment(std::string_view slotName, std::string_view attachmentName);

private:
    std::shared_ptr<const SkeletonData> data;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
};

}  // namespace aha::skeleton
