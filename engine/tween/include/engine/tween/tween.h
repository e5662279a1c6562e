#pragma once
// The runtime object behind every tween handle: timing, loops, callbacks and life.
//
// Life of a tween:
//   1. Created playing; its delay counts down (once, before the first loop).
//   2. Startup, in the first update after the delay: the kind reads its start values from the
//      target then (not at creation), unless From() already read them.
//   3. OnStart, then OnPlay (first time).
//   4. Each update: the value is applied, then OnUpdate; OnStepComplete once per loop finished
//      in this update; after the last loop OnComplete, then (autoKill) the kill, or (no
//      autoKill) a pause with OnPause.
//   5. A kill stops it where it is and fires OnKill; during the manager's pass the kill waits
//      for the end of the pass.
// Tweens are owned by the TweenManager (top level) or by their sequence (nested). Game code
// holds TweenHandles, which never keep a tween alive. Everything runs on the main thread.
//
// Safe mode: a destroyed target, or an exception from a getter, setter or callback, kills the
// tween (the whole top-level sequence for a nested tween) instead of spreading; exceptions are
// logged as errors. A destroyed target is not an error: tweens are meant to die with it.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "engine/tween/ease.h"
#include "engine/tween/tween_target.h"

namespace aha::tween {

class TweenManager;
class Sequence;

enum class LoopType {
    Restart,      // each loop starts again from the start value
    Yoyo,         // direction alternates; every leg counts as one loop
    Incremental,  // each loop adds the change again (sequences treat it as Restart)
};

enum class TweenEvent { Start, Play, Update, StepComplete, Complete, Kill, Pause, Rewind, Count };
const char* TweenEventName(TweenEvent event);  // "OnComplete"

using TweenCallback = std::function<void()>;

// Two elapsed times this close are the same instant. Fixed steps of 1/60 s summed in floating
// point land a hair short of round numbers; without this a 0.5 s delay could end a frame late.
constexpr double kTimeEpsilon = 1e-6;

// Where a tween stands at some time after its delay.
struct TweenProgress {
    int Leg = 0;             // loop being played, from 0
    float Fraction = 0;      // linear progress in that loop, 0..1, before ease and direction
    int CompletedLoops = 0;  // loops finished so far
    bool Complete = false;
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- state ----
    const TweenTarget& Target() const { return target; }
    const TweenId& Id() const { return id; }
    const char* Label() const { return label; }
    bool IsKilled() const { return killed; }
    bool IsPlaying() const { return playing && !killed; }
    bool IsComplete() const { return complete; }
    bool IsNested() const { return parent != nullptr; }
    virtual bool IsSequence() const { return false; }
    float Delay() const { return delay; }
    // One loop, seconds.
    float Duration() const { return static_cast<float>(duration); }
    // Loops as set (−1: infinite; a nested tween plays an infinite count once).
    int Loops() const { return loops; }
    LoopType GetLoopType() const { return loopType; }
    // Seconds played since the delay ended, all loops together.
    double Elapsed() const { return elapsed; }
    int CompletedLoops() const { return ProgressAt(elapsed).CompletedLoops; }
    // Seconds of all loops after the delay; infinity for an infinite top-level tween.
    double FullDuration() const;
    TweenProgress ProgressAt(double elapsedTime) const;

    // ---- settings; each logs a warning and changes nothing when it comes too late ----
    void SetDelay(float seconds);
    void SetLoops(int count, LoopType type);
    void SetEase(Ease curve, EaseParams params = {});
    void SetAutoKill(bool value);
    void SetId(TweenId value) { id = std::move(value); }
    void SetTarget(TweenTarget value) { target = std::move(value); }
    void SetTimeScale(float scale);
    float TimeScale() const { return timeScale; }
    void SetCallback(TweenEvent event, TweenCallback fn);
    // Value and path tweens only; other kinds log a warning.
    virtual void SetRelative(bool relative);
    virtual void SetSnapping(bool snapping);
    virtual void From(bool relative);

    // ---- controls ----
    // Stops advancing (OnPause). No effect when already paused.
    void Pause();
    // Resumes (OnPlay) unless complete.
    void Play();
    // Back to position 0 with the start values applied at once (not re-read), playing. With
    // includeDelay the delay runs again; changeDelayTo >= 0 replaces it. OnRewind, and OnPlay
    // if it was paused.
    void Restart(bool includeDelay = true, float changeDelayTo = -1);
    // Jumps to the end of all loops: final values, OnComplete (not OnStart, OnUpdate or
    // OnStepComplete), then autoKill applies. Ignored on infinite tweens. withCallbacks also
    // fires the callbacks inside a sequence that the jump passes.
    void Complete(bool withCallbacks = false);
    // complete: Complete() first (not on infinite tweens). Then stops where it is; OnKill.
    void Kill(bool complete = false);

    // ---- frame pass, called by the manager for top-level tweens ----
    // `dt` already carries every time scale. Paused tweens only check their target.
    void Advance(double dt);

protected:
    Tween(TweenManager& owner, TweenTarget target, float duration, const char* label);

    // Which callbacks a move fires: the tween's own OnUpdate/OnStepComplete, its OnComplete,
    // and everything inside a sequence.
    struct Notify {
        bool Update = true;
        bool Complete = true;
        bool Internal = true;
    };

    // Kind hooks. Each returns false when the tween died on the way (target destroyed,
    // exception); the caller then stops at once.
    virtual bool ReadStartValues() = 0;
    // Shows the tween at `after`, coming from `before`.
    virtual bool Apply(const TweenProgress& before, const TweenProgress& after,
                       const Notify& notify, uint32_t revision) = 0;
    // Shows position 0 with the start values, firing nothing.
    virtual bool Rewind() = 0;
    virtual void FireKillEvents();

    // Helpers for kinds.
    Tween& Root();
    const Tween& Root() const;
    // False (and the root killed) when the target has been destroyed.
    bool CheckTarget();
    // Runs user code (a getter or setter); an exception is logged and kills the root.
    template <class F>
    bool Guarded(const char* where, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            Fail(where, e.what());
        } catch (...) {
            Fail(where, "unknown exception");
        }
        return false;
    }
    // Fires a callback; false when the tween was killed, completed, restarted or failed meanwhile
    // (the root's revision moved on), so the caller stops.
    bool Fire(TweenEvent event, uint32_t revision);
    bool IsLive(uint32_t revision) const;
    bool Startup();
    // Moves to elapsed time `e`: apply, OnUpdate, OnStepComplete, OnComplete, then autoKill.
    bool MoveTo(double e, uint32_t revision, const Notify& notify);
    bool RewindState();
    void Fail(const char* where, const char* what);
    void KillNow();
    int EffectiveLoops() const;
    bool IsBackwardLeg(int leg) const { return loopType == LoopType::Yoyo && leg % 2 == 1; }
    // Refuses a timing change once the tween started or joined a sequence.
    bool TimingEditable(const char* op) const;

    TweenManager* manager;
    Sequence* parent = nullptr;  // the sequence that owns this tween, if nested
    TweenTarget target;
    TweenId id;
    const char* label;

    double duration;  // one loop; double so that sequence timelines add up exactly
    float delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    EaseParams easeParams;
    float timeScale = 1;
    bool autoKill = true;

    double delayElapsed = 0;
    double elapsed = 0;
    uint32_t revision = 0;  // bumped by every jump (kill, complete, restart) to stop stale work
    bool playing = true;
    bool complete = false;
    bool killed = false;
    bool valuesRead = false;
    bool startFired = false;
    bool playOwed = true;  // OnPlay fires at the next startup point

private:
    friend class Sequence;
    friend class TweenManager;
    std::unique_ptr<TweenCallback[]> callbacks;  // TweenEvent::Count slots, made on first use
};

}  // namespace aha::tween
