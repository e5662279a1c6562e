/*
 * Runs the life of one tween: delay, startup, progress through its loops, events and death.
 * Advance is the frame step and ends in MoveTo, which applies the new progress and then fires
 * events; Complete jumps through MoveTo as well, while Restart goes through RewindState. Restart,
 * Complete and KillNow raise the revision, and code that fires a callback compares it with the one
 * it began with, stopping when they differ. For a tween inside a sequence, liveness, failure and a
 * lost target are settled on the root, so they concern the whole sequence.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween_manager.h"

namespace aha::tween {

const char* TweenEventName(TweenEvent event) {
    switch (event) {
        case TweenEvent::Start:
            return "OnStart";
        case TweenEvent::Play:
            return "OnPlay";
        case TweenEvent::Update:
            return "OnUpdate";
        case TweenEvent::StepComplete:
            return "OnStepComplete";
        case TweenEvent::Complete:
            return "OnComplete";
        case TweenEvent::Kill:
            return "OnKill";
        case TweenEvent::Pause:
            return "OnPause";
        case TweenEvent::Rewind:
            return "OnRewind";
        case TweenEvent::Count:
            break;
    }
    // Reached for Count, which sizes the callback array and is not an event.
    return "?";
}

Tween::Tween(TweenManager& owner, TweenTarget tweenTarget, float seconds, const char* name)
    : manager(&owner), target(std::move(tweenTarget)), label(name) {
    if (!(seconds >= 0)) {  // also catches NaN
        log::Warning(std::string("tween ") + label + ": negative or invalid duration; using 0");
        seconds = 0;
    }
    duration = seconds;
}

Tween::~Tween() = default;

// ---- progress ----------------------------------------------------------------------------

int Tween::EffectiveLoops() const {
    // A nested tween cannot loop forever inside a finite timeline, and a zero-length tween
    // looping forever would never let its frame end.
    if (loops < 0 && (parent || duration <= 0)) return 1;
    return loops;
}

double Tween::FullDuration() const {
    int n = EffectiveLoops();
    if (n < 0) return std::numeric_limits<double>::infinity();
    // Three loops of 2 s give 6; the delay is not included.
    return duration * n;
}

TweenProgress Tween::ProgressAt(double e) const {
    int n = EffectiveLoops();
    // A zero-length tween is complete at any time, and returning here avoids dividing by zero
    // below.
    if (duration <= 0) return {n - 1, 1.0f, n, true};
    double d = duration;
    // The end belongs to the last leg. With 2 s and 3 loops, time 6 gives leg 2 at fraction 1, not
    // leg 3 at 0, while time 5 gives leg 2 at 0.5 with two loops completed.
    if (n > 0 && e >= d * n - kTimeEpsilon) return {n - 1, 1.0f, n, true};
    double legs = std::floor((e + kTimeEpsilon) / d);
    double position = e - legs * d;
    // The epsilon above can round up to a leg that starts a hair later than the time itself, which
    // leaves a tiny negative position.
    if (position < 0) position = 0;
    int leg = static_cast<int>(legs);
    float fraction = static_cast<float>(position / d);
    return {leg, fraction > 1 ? 1.0f : fraction, leg, false};
}

// ---- settings ----------------------------------------------------------------------------

bool Tween::TimingEditable(const char* op) const {
    if (parent) {
        log::Warning(std::string("tween ") + label + ": " + op +
                     " on a tween inside a sequence; set it before adding the tween");
        return false;
    }
    if (startFired) {
        log::Warning(std::string("tween ") + label + ": " + op +
                     " after the tween started; ignored");
        return false;
    }
    return true;
}

void Tween::SetDelay(float seconds) {
    if (!TimingEditable("SetDelay")) return;
    delay = seconds > 0 ? seconds : 0;
}

void Tween::SetLoops(int count, LoopType type) {
    if (!TimingEditable("SetLoops")) return;
    // Any negative count means endless and 0 means one loop.
    loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    loopType = type;
    if (type == LoopType::Incremental && IsSequence()) {
        log::Warning("sequence: Incremental loops play as Restart loops");
    }
}

void Tween::SetEase(Ease curve, EaseParams params) {
    // Not limited by TimingEditable: the curve is looked up at each step, so a change during play
    // shows at the next one.
    ease = curve;
    easeParams = params;
}

void Tween::SetAutoKill(bool value) {
    if (parent) {
        log::Warning(std::string("tween ") + label +
                     ": SetAutoKill on a tween inside a sequence; ignored");
        return;
    }
    autoKill = value;
}

void Tween::SetTimeScale(float scale) {
    timeScale = scale > 0 ? scale : 0;
}

void Tween::SetCallback(TweenEvent event, TweenCallback fn) {
    if (!callbacks) {
        // Clearing a callback that was never set needs no array.
        if (!fn) return;
        callbacks = std::make_unique<TweenCallback[]>(static_cast<size_t>(TweenEvent::Count));
    }
    callbacks[static_cast<size_t>(event)] = std::move(fn);
}

void Tween::SetRelative(bool) {
    log::Warning(std::string("tween ") + label +
                 ": SetRelative does not apply to this kind of tween");
}
void Tween::SetSnapping(bool) {
    log::Warning(std::string("tween ") + label +
                 ": SetSnapping does not apply to this kind of tween");
}
void Tween::From(bool) {
    log::Warning(std::string("tween ") + label + ": From does not apply to this kind of tween");
}

// ---- helpers -----------------------------------------------------------------------------

Tween& Tween::Root() {
    Tween* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

const Tween& Tween::Root() const {
    return const_cast<Tween*>(this)->Root();
}

bool Tween::IsLive(uint32_t rev) const {
    const Tween& root = Root();
    // Both values come from the root, so killing or restarting a sequence also stops work under
    // way in its children.
    return !root.killed && root.revision == rev;
}

bool Tween::CheckTarget() {
    if (target.Alive()) return true;
    // A child whose target is gone takes the whole sequence with it.
    Root().KillNow();
    return false;
}

void Tween::Fail(const char* where, const char* what) {
    Tween& root = Root();
    std::string line = std::string("tween ") + label + ": exception in " + where + ": " + what;
    if (&root != this) line += std::string(" (inside sequence ") + root.label + ")";
    log::Error(line + "; tween killed");
    root.KillNow();
}

bool Tween::Fire(TweenEvent event, uint32_t rev) {
    if (callbacks) {
        const TweenCallback& slot = callbacks[static_cast<size_t>(event)];
        if (slot) {
            TweenCallback fn = slot;  // a copy: the callback may replace itself
            Guarded(TweenEventName(event), fn);
        }
    }
    // Checked after the callback and also when there is none. On false the caller must stop,
    // because the tween was killed or moved by someone else.
    return IsLive(rev);
}

void Tween::FireKillEvents() {
    // Works on a killed tween because Fire runs the callback before its liveness check; the result
    // is of no use here.
    Fire(TweenEvent::Kill, revision);
}

void Tween::KillNow() {
    if (killed) return;
    // Set before the manager is told, so a nested call returns at once. shared_from_this below
    // requires the tween to be owned by a shared_ptr.
    killed = true;
    playing = false;
    ++revision;
    manager->OnTweenKilled(shared_from_this());
}

bool Tween::Startup() {
    // Set before the getter runs, so the start values are not read a second time if it re-enters.
    valuesRead = true;
    if (!CheckTarget()) return false;
    return ReadStartValues();
}

bool Tween::RewindState() {
    elapsed = 0;
    complete = false;
    // Without start values nothing has been written to the target, so resetting the clock is
    // enough.
    if (!valuesRead) return true;
    if (!CheckTarget()) return false;
    return Rewind();
}

bool Tween::MoveTo(double e, uint32_t rev, const Notify& notify) {
    // Fresh from startup or a rewind, nothing has been played yet, even for a zero-length tween
    // that is complete at every time.
    TweenProgress before = elapsed == 0 && !complete ? TweenProgress{} : ProgressAt(elapsed);
    TweenProgress after = ProgressAt(e);
    // Drops the overshoot of the last frame, so a finished tween rests exactly on its full
    // duration.
    elapsed = after.Complete ? FullDuration() : e;
    if (!Apply(before, after, notify, rev)) return false;
    if (notify.Update) {
        if (!Fire(TweenEvent::Update, rev)) return false;
        // One event for each loop boundary crossed: going from 0 to 2 completed loops in one long
        // frame fires twice.
        for (int i = before.CompletedLoops; i < after.CompletedLoops; ++i) {
            if (!Fire(TweenEvent::StepComplete, rev)) return false;
        }
    }
    if (!after.Complete) {
        complete = false;
        return true;
    }
    // Already complete before this move, so the event is not repeated.
    if (complete) return true;
    complete = true;
    if (notify.Complete && !Fire(TweenEvent::Complete, rev)) return false;
    // What happens after completion is up to the sequence; a child neither kills itself nor
    // pauses.
    if (parent) return true;
    if (autoKill) {
        KillNow();
        return false;
    }
    if (playing) {
        // A kept tween stops here. Play refuses a complete tween, so Restart is the way to run it
        // again.
        playing = false;
        return Fire(TweenEvent::Pause, rev);
    }
    return true;
}

// ---- frame pass --------------------------------------------------------------------------

void Tween::Advance(double dt) {
    // The target is checked even while paused, so a paused tween dies with its target too
    // instead of lingering with a live-looking handle.
    if (killed || !CheckTarget() || !playing) return;
    const uint32_t rev = revision;
    if (delayElapsed < delay) {
        // With a delay of 1, 0.9 already waited and a step of 0.25, the tween starts in this frame
        // and moves by 0.15.
        delayElapsed += dt;
        if (delayElapsed < delay - kTimeEpsilon) return;
        // The part of this frame past the delay already counts, so timing stays exact.
        dt = delayElapsed > delay ? delayElapsed - delay : 0;
        delayElapsed = delay;
    }
    if (!valuesRead && !Startup()) return;
    if (!startFired) {
        // Set before firing, so a callback that re-enters cannot cause a second start event.
        startFired = true;
        if (!Fire(TweenEvent::Start, rev)) return;
    }
    // Play was called before the start, so its event waited until the start event had gone out.
    if (playOwed) {
        playOwed = false;
        if (!Fire(TweenEvent::Play, rev)) return;
    }
    MoveTo(elapsed + dt, rev, Notify{});
}

// ---- controls ----------------------------------------------------------------------------

void Tween::Pause() {
    if (!playing || killed) return;
    playing = false;
    Fire(TweenEvent::Pause, revision);
}

void Tween::Play() {
    if (playing || complete || killed) return;
    playing = true;
    if (startFired) {
        Fire(TweenEvent::Play, revision);
    } else {
        playOwed = true;
    }
}

void Tween::Restart(bool includeDelay, float changeDelayTo) {
    if (killed) return;
    // A negative value keeps the current delay.
    if (changeDelayTo >= 0) delay = changeDelayTo;
    // Skipping the delay means counting it as already waited.
    delayElapsed = includeDelay ? 0 : delay;
    // Makes a move that is still running further up the stack stop at its next check. startFired
    // is kept, so the start event does not come again.
    ++revision;
    const uint32_t rev = revision;
    bool wasPaused = !playing;
    playing = true;
    if (!RewindState()) return;
    if (!Fire(TweenEvent::Rewind, rev)) return;
    if (wasPaused) {
        if (startFired) {
            Fire(TweenEvent::Play, rev);
        } else {
            playOwed = true;
        }
    }
}

void Tween::Complete(bool withCallbacks) {
    // An endless tween has no end to jump to.
    if (killed || complete || EffectiveLoops() < 0) return;
    ++revision;
    const uint32_t rev = revision;
    if (!valuesRead && !Startup()) return;
    delayElapsed = delay;
    // Update and step events stay silent and the complete event is sent; withCallbacks decides
    // whether the contents of a sequence fire theirs.
    MoveTo(FullDuration(), rev, Notify{false, true, withCallbacks});
}

void Tween::Kill(bool completeFirst) {
    if (killed) return;
    if (completeFirst && !complete && EffectiveLoops() >= 0) {
        Complete();
        // Completing may already have killed the tween, through auto-kill, a callback or a lost
        // target.
        if (killed) return;
    }
    KillNow();
}

}  // namespace aha::tween
