/*
 * Plays child tweens and callbacks on one timeline. The building methods keep a list of items
 * sorted by start time and stretch the duration to hold them, which is allowed only until the
 * sequence starts, is killed or joins another one. In playback, Apply turns progress into a
 * playhead time and MovePlayhead brings the items to it, using Touch to start and move a child.
 * Liveness is judged by the root's revision, so a callback that kills or restarts the sequence
 * makes the calls above it return false and stop.
 */
#include "engine/tween/sequence.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace aha::tween {

Sequence::Sequence(TweenManager& owner) : Tween(owner, TweenTarget{}, 0, "Sequence") {
    ease = Ease::Linear;
}

// ---- building ----------------------------------------------------------------------------

bool Sequence::Editable(const char* op) const {
    const char* why = nullptr;
    if (killed)
        why = "the sequence was killed";
    else if (startFired || valuesRead)
        why = "the sequence already started";
    else if (parent)
        why = "the sequence is inside another sequence; build it before adding it";
    if (!why) return true;
    log::Warning(std::string("sequence: ") + op + " refused: " + why);
    return false;
}

bool Sequence::Adopt(const std::shared_ptr<Tween>& tween, const char* op) {
    if (!Editable(op)) return false;
    const char* why = nullptr;
    if (!tween || tween->killed)
        why = "the tween no longer exists";
    else if (tween->parent)
        why = "the tween is already inside a sequence";
    else if (tween->startFired)
        why = "the tween already started";
    for (const Tween* t = this; t && !why; t = t->parent) {
        if (t == tween.get()) why = "a sequence cannot contain itself";
    }
    if (why) {
        log::Warning(std::string("sequence: ") + op + " refused: " + why);
        return false;
    }
    // Set before the callers read FullDuration, which counts an endless tween as one loop once it
    // has a parent and so gives them a finite length.
    tween->parent = this;
    if (tween->loops < 0) tween->loops = 1;
    tween->autoKill = false;
    return true;
}

void Sequence::Place(Item item) {
    // upper_bound puts an item after those with the same start, so items that start together play
    // in the order they were added.
    auto at = std::upper_bound(items.begin(), items.end(), item.Start,
                               [](double start, const Item& i) { return start < i.Start; });
    // Has to read the item before the next line moves it away.
    duration = std::max(duration, item.Start + item.Length);
    items.insert(at, std::move(item));
}

void Sequence::Shift(double seconds) {
    for (Item& item : items) item.Start += seconds;
    duration += seconds;
    // Keeps a later Join lined up with the same tween. With one 2 s tween at 0, a shift of 1 gives
    // start 1, lastStart 1 and duration 3.
    lastStart += seconds;
}

bool Sequence::Insert(float time, const std::shared_ptr<Tween>& tween) {
    if (!Adopt(tween, "Insert")) return false;
    double at = std::max(0.0f, time);
    // Leaves out the tween's own delay, so a joined tween counts its delay from the same point.
    // Inserting at 1 with delay 0.5 and length 2 gives start 1.5, lastStart 1 and, in an empty
    // sequence, duration 3.5.
    lastStart = at;
    Place({at + tween->delay, tween->FullDuration(), tween, {}, false});
    return true;
}

bool Sequence::Append(const std::shared_ptr<Tween>& tween) {
    if (!Adopt(tween, "Append")) return false;
    // Taken before Place extends the duration, which would otherwise give the end of the new
    // tween.
    lastStart = duration;
    Place({duration + tween->delay, tween->FullDuration(), tween, {}, false});
    return true;
}

bool Sequence::Join(const std::shared_ptr<Tween>& tween) {
    if (!Adopt(tween, "Join")) return false;
    // lastStart is not changed, so several joins in a row share one starting point.
    Place({lastStart + tween->delay, tween->FullDuration(), tween, {}, false});
    return true;
}

bool Sequence::Prepend(const std::shared_ptr<Tween>& tween) {
    if (!Adopt(tween, "Prepend")) return false;
    // Opens the gap first: a delay of 0.5 and a length of 1 push the existing items back by 1.5.
    // The new item can then go to the front without breaking the sort order.
    Shift(tween->delay + tween->FullDuration());
    Item item{tween->delay, tween->FullDuration(), tween, {}, false};
    duration = std::max(duration, item.Start + item.Length);
    items.insert(items.begin(), std::move(item));
    lastStart = 0;
    return true;
}

bool Sequence::AppendInterval(float seconds) {
    if (!Editable("AppendInterval")) return false;
    // No item is stored for a gap; the longer duration alone makes the next Append start later.
    duration += std::max(0.0f, seconds);
    return true;
}

bool Sequence::PrependInterval(float seconds) {
    if (!Editable("PrependInterval")) return false;
    Shift(std::max(0.0f, seconds));
    return true;
}

bool Sequence::InsertCallback(float time, TweenCallback fn) {
    if (!Editable("InsertCallback")) return false;
    Place({std::max(0.0f, time), 0, nullptr, std::move(fn), false});
    return true;
}

bool Sequence::AppendCallback(TweenCallback fn) {
    if (!Editable("AppendCallback")) return false;
    Place({duration, 0, nullptr, std::move(fn), false});
    return true;
}

// ---- playback ----------------------------------------------------------------------------

double Sequence::PlayheadFor(const TweenProgress& progress) const {
    float linear = IsBackwardLeg(progress.Leg) ? 1 - progress.Fraction : progress.Fraction;
    double at = static_cast<double>(EvaluateEase(ease, linear, easeParams)) * duration;
    // An ease may overshoot 0..1, but the playhead must stay on the timeline.
    return std::clamp(at, 0.0, duration);
}

bool Sequence::Apply(const TweenProgress&, const TweenProgress& after, const Notify& notify,
                     uint32_t rev) {
    // Walk every loop boundary crossed in this move: finish the loop, then begin the next one
    // (rewinding for Restart, turning round for Yoyo).
    while (playLeg < after.Leg) {
        if (!MovePlayhead(IsBackwardLeg(playLeg) ? 0 : duration, rev, notify)) return false;
        ++playLeg;
        if (loopType == LoopType::Yoyo) {
            if (!IsBackwardLeg(playLeg)) {
                // Callbacks run only while the playhead moves forward, so they are armed again
                // when a new forward leg begins, not at the turn back.
                for (Item& item : items) item.Fired = false;
            }
        } else if (!RewindContent()) {
            return false;
        }
    }
    return MovePlayhead(PlayheadFor(after), rev, notify);
}

double Sequence::LocalTime(const Item& item, double playheadAt) {
    // Snapped to the ends: start + length − start need not give length back in floating point,
    // and a child left a hair short of its end would never complete.
    double local = playheadAt - item.Start;
    if (local <= kTimeEpsilon) return 0;
    if (local >= item.Length - kTimeEpsilon) return item.Length;
    return local;
}

bool Sequence::Touch(Tween& child, double local, uint32_t rev, const Notify& notify) {
    // All three flags follow the outer Internal flag, so a silent move silences the children
    // completely.
    Notify inner{notify.Internal, notify.Internal, notify.Internal};
    if (!child.valuesRead && !child.Startup()) return false;
    if (!child.startFired) {
        // Set even in a silent move, so the start event is not sent late by a later one.
        child.startFired = true;
        if (inner.Update && !child.Fire(TweenEvent::Start, rev)) return false;
    }
    return child.MoveTo(local, rev, inner);
}

bool Sequence::MovePlayhead(double to, uint32_t rev, const Notify& notify) {
    // An equal time counts as forward, so items at time 0 are handled when the playhead stays at
    // 0.
    bool forward = to >= playhead;
    playhead = to;
    // Indices, not iterators: callbacks may not edit a started sequence, but they may re-enter
    // it (Complete, Restart); every step below re-checks the revision.
    if (forward) {
        for (size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            if (item.Start > to + kTimeEpsilon) break;
            if (!item.Child) {
                if (item.Fired) continue;
                // Marked before the call, so re-entry cannot run the callback twice, and also in a
                // silent move, which uses it up without running it.
                item.Fired = true;
                if (!notify.Internal) continue;
                TweenCallback fn = item.Callback;
                if (fn) Guarded("a sequence callback", fn);
                if (!IsLive(rev)) return false;
                continue;
            }
            Tween& child = *item.Child;
            double local = LocalTime(item, to);
            // A finished child already at this time is left alone, so it does not write its value
            // again over later tweens.
            if (child.valuesRead && child.complete && local == child.elapsed) continue;
            if (!Touch(child, local, rev, notify)) return false;
        }
        return true;
    }
    for (size_t i = items.size(); i-- > 0;) {
        Item& item = items[i];
        // A child that has not read its start values has changed nothing, so there is nothing to
        // take back.
        if (!item.Child || !item.Child->valuesRead) continue;
        if (item.Length <= 0) {
            // A zero-length tween is complete at any local time; once the playhead is back
            // before it, it shows its start value again.
            if (item.Child->complete && to < item.Start - kTimeEpsilon &&
                !item.Child->RewindState()) {
                return false;
            }
            continue;
        }
        double local = LocalTime(item, to);
        if (local == item.Child->elapsed) continue;
        if (!Touch(*item.Child, local, rev, notify)) return false;
    }
    return true;
}

bool Sequence::RewindContent() {
    // Latest first, so that where several tweens drive one value the earliest start wins.
    for (size_t i = items.size(); i-- > 0;) {
        Item& item = items[i];
        item.Fired = false;
        if (item.Child && !item.Child->RewindState()) return false;
    }
    // Makes the next move count as forward from the beginning.
    playhead = 0;
    return true;
}

bool Sequence::Rewind() {
    // Only a full rewind resets the leg; between loops Apply calls RewindContent alone and keeps
    // its count.
    playLeg = 0;
    return RewindContent();
}

void Sequence::FireKillEvents() {
    Tween::FireKillEvents();
    for (Item& item : items) {
        if (item.Child) item.Child->FireKillEvents();
    }
}

}  // namespace aha::tween
