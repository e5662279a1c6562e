/*
 * Forwards a component's calls to the World and its scheduler through owner, the pointer
 * GameObject::AddComponent sets. Calls that schedule work also pass the World's current time. The
 * timer and stop calls get their World from WorldForCall, while StartRoutine tests the owner
 * itself because it also needs an active object.
 */
#include "engine/core/component.h"

#include "engine/core/check.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace aha {
namespace {

// The scheduler shortcuts need the World of the object the component was added to; before
// AddComponent there is none, and calling them then is a failed check that does nothing.
World* WorldForCall(const GameObject* owner, const char* call) {
    if (!AHA_CHECK(owner, std::string(call) + " on a component that was never added to an object"))
        return nullptr;
    return &owner->GetWorld();
}

}  // namespace

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}

// Needs an owner and does not test for one, so call it only after AddComponent.
World& Component::GetWorld() const {
    return owner->GetWorld();
}

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    // Outside the hierarchy only the flag changes; the World is told of real changes on attached
    // objects.
    if (owner && owner->InHierarchy()) GetWorld().OnComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    // Reads false as soon as destroyQueued is set, even while handles to the component still
    // resolve.
    return enabled && !destroyQueued && owner && owner->ActiveInHierarchy();
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    if (World* world = WorldForCall(owner, "Invoke"))
        world->GetScheduler().Invoke(*this, std::move(name), delay, -1, std::move(fn),
                                     world->GetTime());
}

// A rate of 0.5 is passed on as it is; 0 or -2 becomes -1, the value Invoke passes.
void Component::InvokeRepeating(std::string name, float delay, float rate,
                                std::function<void()> fn) {
    // A non-positive rate would fire every frame forever; treat it as a one-shot call.
    if (World* world = WorldForCall(owner, "InvokeRepeating"))
        world->GetScheduler().Invoke(*this, std::move(name), delay, rate > 0 ? rate : -1,
                                     std::move(fn), world->GetTime());
}

void Component::CancelInvoke() {
    if (World* world = WorldForCall(owner, "CancelInvoke"))
        world->GetScheduler().CancelInvoke(*this);
}

void Component::CancelInvoke(const std::string& name) {
    if (World* world = WorldForCall(owner, "CancelInvoke"))
        world->GetScheduler().CancelInvoke(*this, name);
}

// In release builds a component without an owner reads as not invoking.
bool Component::IsInvoking(const std::string& name) const {
    World* world = WorldForCall(owner, "IsInvoking");
    return world && world->GetScheduler().IsInvoking(*this, name);
}

RoutineId Component::StartRoutine(RoutineStep step) {
    // Tests the object, not the component's own enabled flag, so a disabled component on an active
    // object can still start a routine.
    if (!owner || !owner->ActiveInHierarchy()) {
        log::Error("StartRoutine on '" + (owner ? owner->Name : std::string("?")) +
                   "': the object is inactive; activate it first");
        return 0;
    }
    return GetWorld().GetScheduler().StartRoutine(*this, std::move(step), GetWorld().GetTime());
}

// The id alone picks the routine; this component is not passed along.
void Component::StopRoutine(RoutineId id) {
    if (World* world = WorldForCall(owner, "StopRoutine")) world->GetScheduler().StopRoutine(id);
}

void Component::StopAllRoutines() {
    if (World* world = WorldForCall(owner, "StopAllRoutines"))
        world->GetScheduler().StopRoutines(*this);
}

}  // namespace aha
