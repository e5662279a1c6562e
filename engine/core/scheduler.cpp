/*
 * Runs delayed calls and stepwise routines on behalf of components, driven by one RunDue pass per
 * frame. Invoke and StartRoutine add entries, and RunDue runs those that are due. Cancelling and
 * stopping only set flags, because they may be called from code that RunDue is running; the
 * entries are erased at the end of each half of the pass. Each entry pairs a handle, which tells
 * whether the owner is alive, with a raw key that is only compared.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace aha {
namespace {

// Fixed steps of 1/60 s do not add up exactly in binary; a call due at 0.5 s must not slip a
// frame because 30 steps came to 0.49999997.
constexpr double kTimeEpsilon = 1e-5;

template <class Fn>
void Guarded(const char* what, const std::string& name, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log::Error(std::string(what) + " '" + name + "' threw: " + e.what());
    }
}

}  // namespace

// Chains steps into one routine. A step that returns Done flows straight into the next within the
// same call. With waits NextFrame, Done, Seconds, the first call runs one step and the second call
// runs two. `next` lives in the closure, so progress survives between calls.
RoutineStep MakeRoutine(std::vector<RoutineStep> steps) {
    return [steps = std::move(steps), next = size_t{0}]() mutable -> Wait {
        while (next < steps.size()) {
            Wait w = steps[next++]();
            if (w.GetKind() != Wait::Kind::Done) return w;
        }
        return Wait::Done();
    };
}

void Scheduler::Invoke(Component& owner, std::string name, float delay, float repeatRate,
                       std::function<void()> fn, const Time& time) {
    Call call;
    call.Owner = Handle<Component>(&owner);
    call.OwnerKey = &owner;
    call.Name = std::move(name);
    // A negative delay counts as zero, and the frame bound below still holds the call back to the
    // next frame.
    call.Due = time.Now + std::max(0.0f, delay);
    call.NotBeforeFrame = time.FrameCount + 1;
    call.Rate = repeatRate;
    call.Fn = std::move(fn);
    calls.push_back(std::move(call));
}

void Scheduler::CancelInvoke(const Component& owner) {
    for (Call& c : calls) {
        if (c.OwnerKey == &owner) c.Cancelled = true;
    }
}

void Scheduler::CancelInvoke(const Component& owner, const std::string& name) {
    for (Call& c : calls) {
        if (c.OwnerKey == &owner && c.Name == name) c.Cancelled = true;
    }
}

bool Scheduler::IsInvoking(const Component& owner, const std::string& name) const {
    for (const Call& c : calls) {
        if (!c.Cancelled && c.OwnerKey == &owner && c.Name == name && c.Owner) return true;
    }
    return false;
}

RoutineId Scheduler::StartRoutine(Component& owner, RoutineStep step, const Time& time) {
    auto r = std::make_unique<RunningRoutine>();
    r->Id = nextId++;
    r->Owner = Handle<Component>(&owner);
    r->OwnerKey = &owner;
    r->Step = std::move(step);
    RoutineId id = r->Id;
    // The routine sits on the heap behind a unique_ptr, so this reference survives growth of the
    // vector during the step.
    RunningRoutine& ref = *r;
    routines.push_back(std::move(r));
    // The body runs at once up to its first wait, as callers expect of starting a routine.
    Wait first = Wait::Done();
    // If the step throws, `first` stays Done and the routine is stopped below.
    Guarded("routine", owner.GetGameObject().Name, [&] { first = ref.Step(); });
    // The vector may have grown inside the step; find the routine again by id.
    for (auto& rr : routines) {
        if (rr->Id == id && !rr->Stopped) {
            if (!Suspend(*rr, std::move(first), time)) rr->Stopped = true;
            break;
        }
    }
    return id;
}

bool Scheduler::Suspend(RunningRoutine& r, Wait w, const Time& time) {
    if (w.GetKind() == Wait::Kind::Done) return false;
    r.SuspendedFrame = time.FrameCount;
    // The wait counts from the frame in which the routine suspends, so lateness in one wait
    // carries over into the next.
    if (w.GetKind() == Wait::Kind::Seconds) r.ResumeAt = time.Now + w.GetSeconds();
    if (w.GetKind() == Wait::Kind::SecondsRealtime) r.ResumeAt = time.UnscaledNow + w.GetSeconds();
    r.Waiting = std::move(w);
    return true;
}

bool Scheduler::IsDue(const RunningRoutine& r, const Time& time) const {
    // Even a wait of zero seconds skips the current frame: suspended in frame 10, a routine
    // resumes in frame 11 at the earliest.
    if (time.FrameCount <= r.SuspendedFrame) return false;
    switch (r.Waiting.GetKind()) {
        case Wait::Kind::Done:
            return false;
        case Wait::Kind::NextFrame:
            return true;
        case Wait::Kind::Seconds:
            return time.Now + kTimeEpsilon >= r.ResumeAt;
        case Wait::Kind::SecondsRealtime:
            return time.UnscaledNow + kTimeEpsilon >= r.ResumeAt;
        case Wait::Kind::Until: {
            bool ready = false;
            // A condition that throws leaves `ready` false, so it is asked again next frame.
            Guarded("routine condition", "", [&] { ready = r.Waiting.Condition()(); });
            return ready;
        }
    }
    return false;
}

void Scheduler::StopRoutine(RoutineId id) {
    for (auto& r : routines) {
        if (r->Id == id) r->Stopped = true;
    }
}

void Scheduler::StopRoutines(const Component& owner) {
    for (auto& r : routines) {
        if (r->OwnerKey == &owner) r->Stopped = true;
    }
}

void Scheduler::StopRoutinesOf(const GameObject& object) {
    for (auto& r : routines) {
        Component* c = r->Owner.Get();
        if (c && &c->GetGameObject() == &object) r->Stopped = true;
    }
}

bool Scheduler::IsRunning(RoutineId id) const {
    for (const auto& r : routines) {
        if (r->Id == id) return !r->Stopped && r->Owner;
    }
    return false;
}

void Scheduler::RunDue(const Time& time) {
    // Delayed calls. Calls added while running wait for a later frame (NotBeforeFrame).
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].Cancelled || !calls[i].Owner) continue;
        if (time.FrameCount < calls[i].NotBeforeFrame) continue;
        if (time.Now + kTimeEpsilon < calls[i].Due) continue;
        std::function<void()> fn = calls[i].Fn;  // the vector may grow during the call
        std::string name = calls[i].Name;
        if (calls[i].Rate > 0) {
            // Advancing from the old due time avoids drift: due at 0.5 with rate 0.25 gives 0.75
            // even if this frame came late. One pass runs a call at most once, so after a long
            // frame the missed repeats follow one per frame.
            calls[i].Due += calls[i].Rate;
        } else {
            // Flagged before the call, so inside `fn` IsInvoking no longer counts this entry and
            // the name can be scheduled afresh.
            calls[i].Cancelled = true;
        }
        Guarded("delayed call", name, fn);
    }
    std::erase_if(calls, [](const Call& c) { return c.Cancelled || !c.Owner; });

    // Routines. Ones started during this pass are not resumed until the next frame.
    size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        RunningRoutine* r = routines[i].get();
        if (r->Stopped || !r->Owner) continue;
        if (!IsDue(*r, time)) continue;
        Wait next = Wait::Done();
        // Copied first, because the step may destroy the owner before an error message needs the
        // name.
        std::string owner = r->Owner->GetGameObject().Name;
        Guarded("routine", owner, [&] { next = r->Step(); });
        r = routines[i].get();
        if (r->Stopped) continue;
        if (!Suspend(*r, std::move(next), time)) r->Stopped = true;
    }
    std::erase_if(routines, [](const auto& r) { return r->Stopped || !r->Owner; });
}

void Scheduler::Clear() {
    calls.clear();
    routines.clear();
}

}  // namespace aha
