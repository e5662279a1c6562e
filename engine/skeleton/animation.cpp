/*
 * Poses a skeleton from keyframe tracks at a given time. Apply samples each track, combines the
 * value with the bone's setup pose and blends the result into the current pose by alpha, so
 * several animations can be applied one after another. Attachments switch instead of blending.
 * Keys must be sorted by time, since both the search and the duration depend on it.
 */
#include "engine/skeleton/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/skeleton.h"

namespace aha::skeleton {

namespace {

// Index of the last key at or before `time`; 0 when `time` is before the first key.
template <class Key>
size_t SegmentStart(const std::vector<Key>& keys, float time) {
    // With keys at 0, 1 and 2, time 1.5 finds the key at 2 and steps back to index 1. Of keys with
    // equal times the last one wins.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& key) { return t < key.Time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// Value of a keyed track at `time`, interpolating with `mix(a, b, fraction)` on linear segments.
template <class Key, class Mix>
auto Sample(const std::vector<Key>& keys, float time, Mix mix) {
    // Needs at least one key, which IndexInRange checks beforehand. Past the last key its value is
    // held.
    size_t i = SegmentStart(keys, time);
    const Key& key = keys[i];
    if (i + 1 >= keys.size() || key.Curve == CurveType::Stepped) return key.Value;
    const Key& nextKey = keys[i + 1];
    float span = nextKey.Time - key.Time;
    // Clamping holds the first value for times before the first key. A span of 0 would divide by
    // zero, so it goes straight to the next key.
    float fraction = span > 0 ? Clamp01((time - key.Time) / span) : 1.0f;
    return mix(key.Value, nextKey.Value, fraction);
}

float LerpAngle(float from, float to, float t) {
    // From 350 to 10 the turn is +20, so halfway gives 360 rather than 180. The result is not
    // wrapped back into one circle.
    return from + ShortestTurn(from, to) * t;
}

Vec2 LerpVec2(Vec2 a, Vec2 b, float t) {
    return Vec2::Lerp(a, b, t);
}

// Moves `current` towards `target` by `alpha`; alpha 1 lands exactly, without rounding drift.
float Blend(float current, float target, float alpha) {
    return alpha >= 1 ? target : Lerp(current, target, alpha);
}

template <class Timeline>
bool IndexInRange(int index, size_t count, const Timeline& timeline) {
    // An animation applied to a skeleton of other data would index out of range; skip instead.
    return index >= 0 && static_cast<size_t>(index) < count && !timeline.Keys.empty();
}

template <class Timeline>
void ExtendDuration(float& duration, const std::vector<Timeline>& timelines) {
    for (const Timeline& timeline : timelines) {
        if (!timeline.Keys.empty()) duration = std::max(duration, timeline.Keys.back().Time);
    }
}

}  // namespace

float ShortestTurn(float from, float to) {
    // The result lies from -180 up to but not including 180. From 350 to 10, fmod gives -340 and
    // adding 360 makes 20; a turn of exactly 180 becomes -180.
    float turn = std::fmod(to - from, 360.0f);
    if (turn < -180.0f) turn += 360.0f;
    if (turn >= 180.0f) turn -= 360.0f;
    return turn;
}

void Animation::ComputeDuration() {
    // Starts from zero, so calling this again after keys were removed can also shorten the
    // duration.
    Duration = 0;
    ExtendDuration(Duration, Rotates);
    ExtendDuration(Duration, Translates);
    ExtendDuration(Duration, Scales);
    ExtendDuration(Duration, Attachments);
    ExtendDuration(Duration, Colors);
}

void Animation::Apply(Skeleton& skeleton, float time, ApplyOptions options) const {
    std::span<Bone> bones = skeleton.Bones();
    std::span<Slot> slots = skeleton.Slots();
    float alpha = options.Alpha;
    // Even at alpha 0 a discrete pass goes on, because attachments do not depend on alpha.
    if (alpha <= 0 && !options.Discrete) return;

    for (const RotateTimeline& timeline : Rotates) {
        if (!IndexInRange(timeline.Bone, bones.size(), timeline)) continue;
        Bone& bone = bones[static_cast<size_t>(timeline.Bone)];
        // Keys hold turns relative to the setup pose, so a key of 0 means the bone's own rotation.
        float target = bone.Data->Rotation + Sample(timeline.Keys, time, LerpAngle);
        bone.Rotation = alpha >= 1 ? target : LerpAngle(bone.Rotation, target, alpha);
    }
    for (const TranslateTimeline& timeline : Translates) {
        if (!IndexInRange(timeline.Bone, bones.size(), timeline)) continue;
        Bone& bone = bones[static_cast<size_t>(timeline.Bone)];
        Vec2 offset = Sample(timeline.Keys, time, LerpVec2);
        bone.X = Blend(bone.X, bone.Data->X + offset.x, alpha);
        bone.Y = Blend(bone.Y, bone.Data->Y + offset.y, alpha);
    }
    for (const ScaleTimeline& timeline : Scales) {
        if (!IndexInRange(timeline.Bone, bones.size(), timeline)) continue;
        Bone& bone = bones[static_cast<size_t>(timeline.Bone)];
        Vec2 factor = Sample(timeline.Keys, time, LerpVec2);
        // Scale keys multiply the setup scale, unlike the added offsets above: a setup of 2 and a
        // key of 1.5 give 3.
        bone.ScaleX = Blend(bone.ScaleX, bone.Data->ScaleX * factor.x, alpha);
        bone.ScaleY = Blend(bone.ScaleY, bone.Data->ScaleY * factor.y, alpha);
    }
    for (const ColorTimeline& timeline : Colors) {
        if (!IndexInRange(timeline.Slot, slots.size(), timeline)) continue;
        Slot& slot = slots[static_cast<size_t>(timeline.Slot)];
        Color target = Sample(timeline.Keys, time, Color::Lerp);
        slot.Color = alpha >= 1 ? target : Color::Lerp(slot.Color, target, alpha);
    }
    if (!options.Discrete) return;
    for (const AttachmentTimeline& timeline : Attachments) {
        if (!IndexInRange(timeline.Slot, slots.size(), timeline)) continue;
        Slot& slot = slots[static_cast<size_t>(timeline.Slot)];
        int index = timeline.Keys[SegmentStart(timeline.Keys, time)].AttachmentIndex;
        const auto& choices = slot.Data->Attachments;
        // An index outside the list, such as -1, leaves the slot empty. The pointer refers into
        // the slot data, so that list must not be resized while it is in use.
        slot.Attachment = index >= 0 && static_cast<size_t>(index) < choices.size()
                              ? &choices[static_cast<size_t>(index)]
                              : nullptr;
    }
}

}  // namespace aha::skeleton
