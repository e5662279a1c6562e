#pragma once
// Plays animations of one SkeletonData on indexed tracks and poses skeletons with them.
//
// Each frame: Update(dt) advances time, Apply(skeleton) poses the skeleton (higher tracks over
// lower ones), then the caller updates world transforms. Events are queued and delivered in order:
// at the end of SetAnimation, AddAnimation, ClearTrack(s), Update and Apply. An event handler may
// call back into the state (the usual chain: on Complete of A, set B); events that the call raises
// are delivered after the current one, within the same delivery, and a change made there shows
// from the next Apply. Completion rules:
//   * non-looping: Complete once, when the entry's time first reaches the end of its animation;
//     the entry then holds its last pose and never completes again;
//   * looping: Complete once per finished cycle, so one Update spanning two cycles raises two.
// Complete is raised by Apply, for the entry's time at that Apply.
//
// The state keeps its SkeletonData alive and owns its entries (see track_entry.h for how long an
// entry pointer stays valid). Destroying the state raises no events. Main thread only.

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/track_entry.h"

namespace aha::skeleton {

class Skeleton;

class AnimationState {
public:
    using Listener = std::function<void(TrackEntry&, TrackEvent)>;
    using ListenerId = int;

    // Tracks go up to this index; a larger index is a programming error and is refused.
    static constexpr int kMaxTracks = 32;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonData& Data() const { return *data; }

    // Multiplies every Update's dt.
    float TimeScale = 1;

    // Crossfade times, copied from the data's mix table at construction. Unknown names log an
    // error and change nothing.
    void SetDefaultMix(float seconds) { mixes.DefaultMix = seconds; }
    float DefaultMix() const { return mixes.DefaultMix; }
    void SetMix(std::string_view from, std::string_view to, float seconds);
    float GetMix(const Animation& from, const Animation& to) const;

    // Makes the animation current on `track` at once, dropping what was queued there. The old
    // entry is interrupted and crossfades out over the new entry's MixDuration (or is ended at
    // once if it was never applied). Returns the new entry, or nullptr (track unchanged, error
    // logged) when the name is unknown.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    TrackEntry* SetAnimation(int track, const Animation& animation, bool loop);

    // Queues the animation after the last entry of `track`; on an empty track it becomes current
    // at once and waits `delay` seconds. Otherwise `delay` is the previous entry's track time at
    // which this one takes over; delay <= 0 means "when the previous one ends (its current cycle,
    // if it loops), minus the crossfade, plus delay". Returns nullptr on an unknown name.
    TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
    TrackEntry* AddAnimation(int track, const Animation& animation, bool loop, float delay);

    // Advances every track by dt × TimeScale seconds (× each entry's TimeScale) and starts the
    // queued entries that are due.
    void Update(float dt);
    // Poses `skeleton` with every track and raises Complete (and End/Dispose of finished mixes).
    // Returns false when nothing was applied.
    bool Apply(Skeleton& skeleton);

    // Ends the track's entries (End, then Dispose) and empties it. The pose stays as it was.
    void ClearTrack(int track);
    void ClearTracks();

    // The current entry of `track`, or nullptr.
    TrackEntry* GetCurrent(int track) const;
    int TrackCount() const { return static_cast<int>(tracks.size()); }

    // Called for every event of every entry, after the entry's own handler, in the order added.
    ListenerId AddListener(Listener listener);
    void RemoveListener(ListenerId id);

private:
    struct QueuedEvent {
        TrackEntry* Entry;
        TrackEvent Event;
    };
    struct ListenerSlot {
        ListenerId Id;
        Listener Fn;
    };

    const Animation* FindAnimationOrLog(std::string_view name, const char* operation) const;
    bool CheckTrack(int track, const char* operation) const;
    TrackEntry* NewEntry(int track, const Animation& animation, bool loop, const TrackEntry* last);
    bool DropUnapplied(int track);
    void SetCurrent(int track, TrackEntry* entry, bool interrupt);
    void DisposeQueued(TrackEntry* entry);
    void EndChain(TrackEntry* entry);
    void UpdateTrack(int track, float delta);
    void ApplyEntry(TrackEntry& entry, Skeleton& skeleton, float alpha);
    void QueueCompletions(TrackEntry& entry);
    void Queue(TrackEntry* entry, TrackEvent event);
    void Drain();

    std::shared_ptr<const SkeletonData> data;
    MixTable mixes;
    std::vector<TrackEntry*> tracks;
    std::vector<std::unique_ptr<TrackEntry>> entries;  // every live entry; freed after Dispose
    std::vector<QueuedEvent> events;
    std::vector<ListenerSlot> listeners;
    ListenerId nextListenerId = 1;
    bool draining = false;
};

}  // namespace aha::skeleton
