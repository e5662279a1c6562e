#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace aha {

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}

World& Component::GetWorld() const {
    return owner->GetWorld();
}

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (owner && owner->InHierarchy()) GetWorld().OnComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled && !destroyQueued && owner && owner->ActiveInHierarchy();
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    GetWorld().GetScheduler().Invoke(*this, std::move(name), delay, -1, std::move(fn),
                                     GetWorld().GetTime());
}

void Component::InvokeRepeating(std::string name, float delay, float rate,
                                std::function<void()> fn) {
    // A non-positive rate would fire every frame forever; treat it as a one-shot call.
    GetWorld().GetScheduler().Invoke(*this, std::move(name), delay, rate > 0 ? rate : -1,
                                     std::move(fn), GetWorld().GetTime());
}

void Component::CancelInvoke() {
    GetWorld().GetScheduler().CancelInvoke(*this);
}

void Component::CancelInvoke(const std::string& name) {
    GetWorld().GetScheduler().CancelInvoke(*this, name);
}

bool Component::IsInvoking(const std::string& name) const {
    return GetWorld().GetScheduler().IsInvoking(*this, name);
}

RoutineId Component::StartRoutine(RoutineStep step) {
    if (!owner || !owner->ActiveInHierarchy()) {
        log::Error("StartRoutine on '" + (owner ? owner->Name : std::string("?")) +
                   "': the object is inactive; activate it first");
        return 0;
    }
    return GetWorld().GetScheduler().StartRoutine(*this, std::move(step), GetWorld().GetTime());
}

void Component::StopRoutine(RoutineId id) {
    GetWorld().GetScheduler().StopRoutine(id);
}

void Component::StopAllRoutines() {
    GetWorld().GetScheduler().StopRoutines(*this);
}

}  // namespace aha
