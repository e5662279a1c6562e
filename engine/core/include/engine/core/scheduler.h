#pragma once
// Delayed calls by name and per-frame waiting routines, both owned by a component.
//
// Delayed calls (Invoke) count scaled game time: they never fire while the time scale is 0, and
// one with a delay of 0 or less runs in the next frame, never in the frame that asked for it.
// Disabling the component does not cancel them; destroying it does.
//
// A routine is a step function that returns how long to wait before it is called again:
//
//     StartRoutine([n = 0]() mutable -> Wait {
//         if (++n > 3) return Wait::Done();
//         return Wait::Seconds(0.5f);
//     });
//
// The first step runs inside StartRoutine. A routine stops when it returns Done, when its
// object leaves the active hierarchy, when its component is destroyed, or on StopRoutine.
// Disabling the component alone does not stop it. MakeRoutine() chains fixed steps.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace aha {

class Component;
struct Time;

class Wait {
public:
    enum class Kind { Done, NextFrame, Seconds, SecondsRealtime, Until };
    static Wait Done() { return Wait(Kind::Done); }
    static Wait NextFrame() { return Wait(Kind::NextFrame); }
    static Wait Seconds(float s) {
        Wait w(Kind::Seconds);
        w.seconds = s;
        return w;
    }
    static Wait SecondsRealtime(float s) {
        Wait w(Kind::SecondsRealtime);
        w.seconds = s;
        return w;
    }
    static Wait Until(std::function<bool()> condition) {
        Wait w(Kind::Until);
        w.condition = std::move(condition);
        return w;
    }
    Kind GetKind() const { return kind; }
    float GetSeconds() const { return seconds; }
    const std::function<bool()>& Condition() const { return condition; }

private:
    explicit Wait(Kind k) : kind(k) {}
    Kind kind;
    float seconds = 0;
    std::function<bool()> condition;
};

using RoutineStep = std::function<Wait()>;
using RoutineId = uint64_t;  // 0 is "no routine"

// Chains steps: each runs, then the wait it returns passes before the next one runs.
RoutineStep MakeRoutine(std::vector<RoutineStep> steps);

class Scheduler {
public:
    // --- delayed calls ---
    // repeatRate < 0: once. Otherwise first after `delay`, then every `repeatRate` seconds.
    void Invoke(Component& owner, std::string name, float delay, float repeatRate,
                std::function<void()> fn, const Time& time);
    void CancelInvoke(const Component& owner);
    void CancelInvoke(const Component& owner, const std::string& name);
    bool IsInvoking(const Component& owner, const std::string& name) const;

    // --- routines ---
    RoutineId StartRoutine(Component& owner, RoutineStep step, const Time& time);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);
    void StopRoutinesOf(const class GameObject& object);  // when it leaves the active hierarchy
    bool IsRunning(RoutineId id) const;
    int RoutineCount() const { return static_cast<int>(routines.size()); }

    // Runs due delayed calls, then resumes due routines. Called once a frame after the updates.
    void RunDue(const Time& time);

    void Clear();

private:
    struct Call {
        Handle<Component> Owner;
        const Component* OwnerKey = nullptr;
        std::string Name;
        double Due = 0;
        long NotBeforeFrame = 0;
        float Rate = -1;
        std::function<void()> Fn;
        bool Cancelled = false;
    };
    struct RunningRoutine {
        RoutineId Id = 0;
        Handle<Component> Owner;
        const Component* OwnerKey = nullptr;
        RoutineStep Step;
        Wait Waiting = Wait::Done();
        double ResumeAt = 0;      // Seconds / SecondsRealtime
        long SuspendedFrame = 0;  // never resumed in the frame it suspended
        bool Stopped = false;
    };
    bool Suspend(RunningRoutine& r, Wait w, const Time& time);  // false when Done
    bool IsDue(const RunningRoutine& r, const Time& time) const;

    std::vector<Call> calls;
    std::vector<std::unique_ptr<RunningRoutine>> routines;
    RoutineId nextId = 1;
};

}  // namespace aha
