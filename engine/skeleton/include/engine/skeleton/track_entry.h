#pragma once
// One animation played on one track of an AnimationState, with its timing and event handlers.
//
// An entry is created by SetAnimation or AddAnimation and owned by the state. Its pointer stays
// valid through its Dispose event and is released at the state's next Update: drop it there.
// The public fields may be changed at any time (typically right after SetAnimation returns).

#include <functional>
#include <limits>

namespace aha::skeleton {

class Animation;
class AnimationState;

enum class TrackEvent {
    Start,      // the entry became current (inside SetAnimation, or when a queued entry begins)
    Interrupt,  // another entry replaced it; it may still be applied while it mixes out
    End,        // it will never be applied again (mix-out done, track cleared, or replaced unseen)
    Complete,   // its animation reached the end: once per cycle when looping, once otherwise
    Dispose,    // the entry is done with; it is released at the next Update
};

const char* TrackEventName(TrackEvent event);

class TrackEntry {
public:
    using Handler = std::function<void(TrackEntry&)>;

    const Animation& GetAnimation() const { return *animation; }
    int TrackIndex() const { return trackIndex; }

    bool Loop = false;
    float TimeScale = 1;  // multiplies the state's TimeScale for this entry
    float Alpha = 1;      // how strongly this track overrides the tracks below it
    // Seconds (state time) before the entry starts advancing once current. For a queued entry:
    // the previous entry's track time at which this one takes over.
    float Delay = 0;
    // Seconds this entry has played, in its own scaled time. Double, so that an idle loop left
    // running for an hour still completes its cycles on time.
    double TrackTime = 0;
    // The part of the animation played, in animation seconds; defaults to the whole animation.
    float AnimationStart = 0;
    float AnimationEnd = 0;
    // Crossfade from the previous entry, in seconds; from the mix table when the entry is made.
    float MixDuration = 0;
    float MixTime = 0;  // seconds of the crossfade done so far
    // Track time at which the entry ends and the track empties; non-looping entries otherwise hold
    // their last pose for ever.
    float TrackEnd = std::numeric_limits<float>::infinity();

    // Called before the state-wide listeners. Setting an animation from OnComplete is the way to
    // chain animations; it takes effect at the next Apply. Never set one from OnEnd or OnDispose:
    // replacing an entry ends it, so such a handler can end up replacing itself for ever.
    Handler OnStart, OnInterrupt, OnEnd, OnComplete, OnDispose;

    // The entry being crossfaded out under this one, or nullptr.
    TrackEntry* MixingFrom() const { return mixingFrom; }
    // The entry queued to follow this one, or nullptr.
    TrackEntry* Next() const { return next; }
    // Where in the animation this entry is: within [AnimationStart, AnimationEnd].
    float AnimationTime() const;
    // Completed cycles so far (0 or 1 for a non-looping entry).
    int CompletedCycles() const { return completedCycles; }
    bool WasApplied() const { return applied; }

private:
    friend class AnimationState;

    const Animation* animation = nullptr;
    int trackIndex = 0;
    TrackEntry* mixingFrom = nullptr;
    TrackEntry* next = nullptr;
    int completedCycles = 0;
    bool applied = false;
    bool disposed = false;  // Dispose queued; freed by the next Update
};

}  // namespace aha::skeleton
