#pragma once
// A named animation: keyed timelines for bones (rotate, translate, scale) and slots (attachment,
// colour), and the code that poses a skeleton at a given time.
//
// Bone values are relative to the setup pose, so one animation suits any setup: a rotate key adds
// degrees to the setup rotation, a translate key adds to the setup position and a scale key
// multiplies the setup scale. Slot keys are absolute (an attachment name or none, an RGBA colour).
// Each key's curve says how the value travels from that key to the next one. Before the first key
// the first key's value holds; after the last key the last value holds. Rotation always turns the
// short way between two values, so a turn of more than 180° needs keys in between.

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace aha::skeleton {

class Skeleton;

enum class CurveType {
    Linear,   // straight interpolation to the next key
    Stepped,  // holds this key's value until the next key's time
};

// One keyed value; `Curve` says how the value travels from this key to the next one.
template <class T>
struct Key {
    float Time = 0;  // seconds from the start of the animation
    T Value{};
    CurveType Curve = CurveType::Linear;
};
using FloatKey = Key<float>;  // rotate: degrees added to the setup rotation
using Vec2Key = Key<Vec2>;    // translate: offset from the setup position; scale: factors
using ColorKey = Key<Color>;

// Attachment keys are always stepped: a slot shows one attachment at a time.
struct AttachmentKey {
    float Time = 0;
    int AttachmentIndex = -1;  // into the slot's attachments (SkeletonData); -1 shows nothing
};

// Keys in time order for one bone or one slot (an index into SkeletonData::Bones / Slots).
template <class K>
struct BoneTimeline {
    int Bone = 0;
    std::vector<K> Keys;
};
template <class K>
struct SlotTimeline {
    int Slot = 0;
    std::vector<K> Keys;
};
using RotateTimeline = BoneTimeline<FloatKey>;
using TranslateTimeline = BoneTimeline<Vec2Key>;
using ScaleTimeline = BoneTimeline<Vec2Key>;
using AttachmentTimeline = SlotTimeline<AttachmentKey>;
using ColorTimeline = SlotTimeline<ColorKey>;

// How strongly one application replaces the current pose. Alpha 1 replaces keyed values outright;
// below 1 the pose moves that fraction of the way towards them (crossfades, layered tracks).
// Attachments cannot be blended: they switch only when Discrete is set, which the animation state
// does once a crossfade is half way.
struct ApplyOptions {
    float Alpha = 1;
    bool Discrete = true;
};

class Animation {
public:
    std::string Name;
    int Index = 0;       // position in SkeletonData::Animations
    float Duration = 0;  // time of the last key over all timelines, in seconds

    std::vector<RotateTimeline> Rotates;
    std::vector<TranslateTimeline> Translates;
    std::vector<ScaleTimeline> Scales;
    std::vector<AttachmentTimeline> Attachments;
    std::vector<ColorTimeline> Colors;

    // Poses `skeleton` (which must be built from the same SkeletonData) at `time` seconds. Touches
    // only what the timelines key; world transforms are not updated here.
    void Apply(Skeleton& skeleton, float time, ApplyOptions options = {}) const;

    // Recomputes Duration from the keys (the loader calls it; tools that build animations too).
    void ComputeDuration();
};

// Shortest signed turn from `from` to `to`, in degrees, in [-180, 180).
float ShortestTurn(float from, float to);

}  // namespace aha::skeleton
