#pragma once
// Handles to tweens: what game code keeps, chains settings on and controls tweens through.
//
//     TweenHandle h = tween::LocalMove(box, {0, 1, 0}, 0.5f)
//                         .SetEase(Ease::OutBack)
//                         .SetDelay(0.2f)
//                         .OnComplete([this] { Done(); });
//
// A handle is weak: it never keeps a tween alive, and once the tween is killed (by a call,
// autoKill, or its target's destruction) the handle reads inactive. Calling a control or a
// setting on such a handle, or on an empty one, logs a warning and does nothing; queries
// answer false or 0 without a warning. Controls on a tween nested in a sequence are refused
// the same way (control the sequence); its callbacks and ease can still be set.

#include <memory>

#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

namespace aha::tween {

class TweenHandleBase {
public:
    // True while the handle points at a tween that has not been killed.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsNested() const;
    // Seconds played after the delay, all loops; 0 when inactive.
    double Elapsed() const;
    int CompletedLoops() const;
    // The live tween, or nullptr.
    std::shared_ptr<Tween> Get() const;
    // Forgets the tween (does not kill it).
    void Reset() { tween.reset(); }

protected:
    TweenHandleBase() = default;
    explicit TweenHandleBase(std::weak_ptr<Tween> t) : tween(std::move(t)) {}
    // The live tween for `op`, or nullptr after a warning. `control`: also refused when nested.
    std::shared_ptr<Tween> Live(const char* op, bool control) const;

    std::weak_ptr<Tween> tween;
};

// Settings and controls shared by TweenHandle and SequenceHandle; settings return the handle
// for chaining.
template <class Self>
class TweenControls : public TweenHandleBase {
public:
    // Seconds before the first loop; not repeated per loop. Before the tween starts.
    Self& SetDelay(float seconds) {
        return Set("SetDelay", [&](Tween& t) { t.SetDelay(seconds); });
    }
    // count −1: infinite (OnComplete never fires, Complete() is ignored). Before it starts.
    Self& SetLoops(int count, LoopType type = LoopType::Restart) {
        return Set("SetLoops", [&](Tween& t) { t.SetLoops(count, type); });
    }
    Self& SetEase(Ease ease) {
        return Set("SetEase", [&](Tween& t) { t.SetEase(ease); });
    }
    // Back curves: the overshoot; Elastic curves: the amplitude.
    Self& SetEase(Ease ease, float overshootOrAmplitude) {
        EaseParams p;
        p.Overshoot = overshootOrAmplitude;
        p.Amplitude = overshootOrAmplitude;
        return Set("SetEase", [&](Tween& t) { t.SetEase(ease, p); });
    }
    Self& SetEase(Ease ease, float amplitude, float period) {
        EaseParams p;
        p.Amplitude = amplitude;
        p.Period = period;
        return Set("SetEase", [&](Tween& t) { t.SetEase(ease, p); });
    }
    // Off: the tween stays after completing (paused), to be restarted; kill it yourself.
    Self& SetAutoKill(bool autoKill = true) {
        return Set("SetAutoKill", [&](Tween& t) { t.SetAutoKill(autoKill); });
    }
    Self& SetId(TweenId id) {
        return Set("SetId", [&](Tween& t) { t.SetId(std::move(id)); });
    }
    // Replaces the target: the tween then dies with the new one and is found by it.
    Self& SetTarget(TweenTarget target) {
        return Set("SetTarget", [&](Tween& t) { t.SetTarget(std::move(target)); });
    }
    // Multiplies this tween's time (on top of the manager's); 0 freezes it.
    Self& SetTimeScale(float scale) {
        return Set("SetTimeScale", [&](Tween& t) { t.SetTimeScale(scale); });
    }

    Self& OnStart(TweenCallback fn) { return On(TweenEvent::Start, std::move(fn)); }
    Self& OnPlay(TweenCallback fn) { return On(TweenEvent::Play, std::move(fn)); }
    Self& OnUpdate(TweenCallback fn) { return On(TweenEvent::Update, std::move(fn)); }
    Self& OnStepComplete(TweenCallback fn) { return On(TweenEvent::StepComplete, std::move(fn)); }
    Self& OnComplete(TweenCallback fn) { return On(TweenEvent::Complete, std::move(fn)); }
    Self& OnKill(TweenCallback fn) { return On(TweenEvent::Kill, std::move(fn)); }
    Self& OnPause(TweenCallback fn) { return On(TweenEvent::Pause, std::move(fn)); }
    Self& OnRewind(TweenCallback fn) { return On(TweenEvent::Rewind, std::move(fn)); }

    // See Tween for what each control does.
    void Pause() const {
        Control("Pause", [](Tween& t) { t.Pause(); });
    }
    void Play() const {
        Control("Play", [](Tween& t) { t.Play(); });
    }
    void Restart(bool includeDelay = true, float changeDelayTo = -1) const {
        Control("Restart", [&](Tween& t) { t.Restart(includeDelay, changeDelayTo); });
    }
    void Complete(bool withCallbacks = false) const {
        Control("Complete", [&](Tween& t) { t.Complete(withCallbacks); });
    }
    void Kill(bool complete = false) const {
        Control("Kill", [&](Tween& t) { t.Kill(complete); });
    }

protected:
    using TweenHandleBase::TweenHandleBase;

    template <class F>
    Self& Set(const char* op, F&& fn) {
        if (auto t = Live(op, false)) fn(*t);
        return static_cast<Self&>(*this);
    }
    Self& On(TweenEvent event, TweenCallback fn) {
        return Set(TweenEventName(event), [&](Tween& t) { t.SetCallback(event, std::move(fn)); });
    }
    template <class F>
    void Control(const char* op, F&& fn) const {
        if (auto t = Live(op, true)) fn(*t);
    }
};

class TweenHandle final : public TweenControls<TweenHandle> {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> t) : TweenControls(std::move(t)) {}

    // Value and path tweens: end = start + value (paths: waypoints are offsets). Before start.
    TweenHandle& SetRelative(bool relative = true) {
        return Set("SetRelative", [&](Tween& t) { t.SetRelative(relative); });
    }
    // Rounds every applied component to an integer, halves to even.
    TweenHandle& SetSnapping(bool snapping = true) {
        return Set("SetSnapping", [&](Tween& t) { t.SetSnapping(snapping); });
    }
    // Value tweens: sets the target to the given value now and tweens back to where it was.
    TweenHandle& From(bool relative = false) {
        return Set("From", [&](Tween& t) { t.From(relative); });
    }
};

class SequenceHandle final : public TweenControls<SequenceHandle> {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(const std::shared_ptr<Sequence>& s)
        : TweenControls(std::weak_ptr<Tween>(s)) {}
    operator TweenHandle() const { return TweenHandle(tween); }

    // See Sequence. Each logs a warning and changes nothing when refused.
    SequenceHandle& Append(const TweenHandle& t) {
        return Edit("Append", [&](Sequence& s) { s.Append(t.Get()); });
    }
    SequenceHandle& Join(const TweenHandle& t) {
        return Edit("Join", [&](Sequence& s) { s.Join(t.Get()); });
    }
    SequenceHandle& Insert(float time, const TweenHandle& t) {
        return Edit("Insert", [&](Sequence& s) { s.Insert(time, t.Get()); });
    }
    SequenceHandle& Prepend(const TweenHandle& t) {
        return Edit("Prepend", [&](Sequence& s) { s.Prepend(t.Get()); });
    }
    SequenceHandle& AppendInterval(float seconds) {
        return Edit("AppendInterval", [&](Sequence& s) { s.AppendInterval(seconds); });
    }
    SequenceHandle& PrependInterval(float seconds) {
        return Edit("PrependInterval", [&](Sequence& s) { s.PrependInterval(seconds); });
    }
    SequenceHandle& AppendCallback(TweenCallback fn) {
        return Edit("AppendCallback", [&](Sequence& s) { s.AppendCallback(std::move(fn)); });
    }
    SequenceHandle& InsertCallback(float time, TweenCallback fn) {
        return Edit("InsertCallback", [&](Sequence& s) { s.InsertCallback(time, std::move(fn)); });
    }

private:
    template <class F>
    SequenceHandle& Edit(const char* op, F&& fn) {
        return Set(op, [&](Tween& t) { fn(static_cast<Sequence&>(t)); });
    }
};

}  // namespace aha::tween
