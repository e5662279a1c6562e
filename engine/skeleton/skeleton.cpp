/*
 * Turns shared SkeletonData into one posable skeleton whose bones and slots point back into that
 * data. Posing has two stages: the setup methods, or code that changes bone fields, write local
 * values, and UpdateWorldTransforms then derives the World matrices from them. World stays stale
 * until that call, so it belongs after each change of pose. The lookup methods search by name and
 * give nullptr when nothing matches.
 */
#include "engine/skeleton/skeleton.h"

#include <string>

#include "engine/core/log.h"

namespace aha::skeleton {

void Bone::SetToSetupPose() {
    X = Data->X;
    Y = Data->Y;
    Rotation = Data->Rotation;
    ScaleX = Data->ScaleX;
    ScaleY = Data->ScaleY;
}

Affine2 Bone::LocalMatrix() const {
    return Affine2::Trs({X, Y, 0}, Rotation, {ScaleX, ScaleY, 1});
}

void Slot::SetToSetupPose() {
    Color = Data->SetupColor;
    // A negative SetupAttachment means the slot starts out showing nothing. Otherwise the pointer
    // refers into the shared data, which the skeleton keeps alive by holding it.
    Attachment = Data->SetupAttachment < 0
                     ? nullptr
                     : &Data->Attachments[static_cast<size_t>(Data->SetupAttachment)];
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> source) : data(std::move(source)) {
    // A level whose skeleton file failed to load still gets a skeleton: an empty one, so the
    // caller needs no special case and draws nothing.
    if (!data) data = std::make_shared<SkeletonData>();
    bones.resize(data->Bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        bones[i].Data = &data->Bones[i];
        bones[i].Parent = data->Bones[i].Parent;
    }
    slots.resize(data->Slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].Data = &data->Slots[i];
        slots[i].Bone = data->Slots[i].Bone;
    }
    SetToSetupPose();
    // World matrices are ready as soon as the constructor ends, so a skeleton without an animation
    // can be drawn.
    UpdateWorldTransforms();
}

Bone* Skeleton::FindBone(std::string_view name) {
    int i = data->FindBoneIndex(name);
    return i < 0 ? nullptr : &bones[static_cast<size_t>(i)];
}

Slot* Skeleton::FindSlot(std::string_view name) {
    int i = data->FindSlotIndex(name);
    return i < 0 ? nullptr : &slots[static_cast<size_t>(i)];
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& bone : bones) bone.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    // DrawOrder goes back to the slots' order in the data: three slots give 0, 1, 2, whatever
    // order was there before.
    DrawOrder.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        DrawOrder[i] = static_cast<int>(i);
        slots[i].SetToSetupPose();
    }
}

void Skeleton::UpdateWorldTransforms() {
    // The loader guarantees parents precede children, so each parent's World is already final.
    for (Bone& bone : bones) {
        Affine2 local = bone.LocalMatrix();
        bone.World =
            bone.Parent < 0 ? local : bones[static_cast<size_t>(bone.Parent)].World * local;
    }
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
    Slot* slot = FindSlot(slotName);
    if (!slot) {
        log::Error("skeleton: " + data->Name + ": SetAttachment: no slot named \"" +
                   std::string(slotName) + "\"");
        return false;
    }
    // An empty name is a valid request to hide the slot's attachment, so it succeeds without a
    // lookup.
    if (attachmentName.empty()) {
        slot->Attachment = nullptr;
        return true;
    }
    const Attachment* attachment = slot->Data->FindAttachment(attachmentName);
    if (!attachment) {
        log::Error("skeleton: " + data->Name + ": SetAttachment: slot \"" + std::string(slotName) +
                   "\" has no attachment named \"" + std::string(attachmentName) + "\"");
        return false;
    }
    slot->Attachment = attachment;
    return true;
}

}  // namespace aha::skeleton
