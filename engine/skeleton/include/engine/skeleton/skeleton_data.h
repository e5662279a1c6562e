#pragma once
// The loaded, immutable description of a skeleton: bones, slots, attachments, animations and
// crossfade times. Shared (std::shared_ptr<const SkeletonData>) by every Skeleton and
// AnimationState built from it, so one level file loaded once serves any number of instances.
// Nothing here changes after loading; poses live in Skeleton.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/attachment.h"

namespace aha::skeleton {

// A bone's setup pose, relative to its parent. Parents come before their children, so one pass
// in index order computes world transforms.
struct BoneData {
    std::string Name;
    int Index = 0;
    int Parent = -1;   // index of the parent bone; -1 for a root
    float Length = 0;  // for tools and debug drawing; no effect on the pose
    float X = 0, Y = 0;
    float Rotation = 0;  // degrees, counter-clockwise
    float ScaleX = 1, ScaleY = 1;
};

// A slot draws one attachment at a time on a bone. The slot order is the setup draw order
// (first drawn first, i.e. behind the later ones).
struct SlotData {
    std::string Name;
    int Index = 0;
    int Bone = 0;
    Color SetupColor = Color::White();
    int SetupAttachment = -1;  // index into this slot's attachments; -1: nothing at setup
    std::vector<Attachment> Attachments;

    // The attachment with this name, or nullptr.
    const Attachment* FindAttachment(std::string_view name) const;
    int FindAttachmentIndex(std::string_view name) const;  // -1 when absent
};

// Crossfade durations between animations, in seconds: a per-pair value or else the default.
struct MixTable {
    float DefaultMix = 0;
    std::map<std::pair<int, int>, float> Pairs;  // (from animation index, to index) → seconds

    float Get(int from, int to) const;
    void Set(int from, int to, float seconds) { Pairs[{from, to}] = seconds; }
};

class SkeletonData {
public:
    std::string Name;        // file stem or given name; used in log lines
    std::string SourcePath;  // where it was loaded from (empty when parsed from text)

    std::vector<BoneData> Bones;
    std::vector<SlotData> Slots;
    std::vector<Animation> Animations;
    MixTable Mixes;  // what the file says; an AnimationState copies it and may change its copy

    const BoneData* FindBone(std::string_view name) const;
    const SlotData* FindSlot(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
    int FindBoneIndex(std::string_view name) const;  // -1 when absent
    int FindSlotIndex(std::string_view name) const;  // -1 when absent
};

}  // namespace aha::skeleton
