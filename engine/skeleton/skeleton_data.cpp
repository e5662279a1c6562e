#include "engine/skeleton/skeleton_data.h"

namespace aha::skeleton {

namespace {

// Name lookups run when data is loaded or an animation is set, never per frame, and the lists are
// short, so a linear scan is the simplest thing that is fast enough.
template <class T>
int IndexByName(const std::vector<T>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

template <class T>
const T* ByName(const std::vector<T>& items, std::string_view name) {
    int i = IndexByName(items, name);
    return i < 0 ? nullptr : &items[static_cast<size_t>(i)];
}

}  // namespace

const Attachment* SlotData::FindAttachment(std::string_view name) const {
    return ByName(Attachments, name);
}

int SlotData::FindAttachmentIndex(std::string_view name) const {
    return IndexByName(Attachments, name);
}

float MixTable::Get(int from, int to) const {
    auto it = Pairs.find({from, to});
    return it == Pairs.end() ? DefaultMix : it->second;
}

const BoneData* SkeletonData::FindBone(std::string_view name) const {
    return ByName(Bones, name);
}
const SlotData* SkeletonData::FindSlot(std::string_view name) const {
    return ByName(Slots, name);
}
const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    return ByName(Animations, name);
}
int SkeletonData::FindBoneIndex(std::string_view name) const {
    return IndexByName(Bones, name);
}
int SkeletonData::FindSlotIndex(std::string_view name) const {
    return IndexByName(Slots, name);
}

}  // namespace aha::skeleton
