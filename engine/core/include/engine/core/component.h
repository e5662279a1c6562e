#pragma once
// Base of every component: life-cycle hooks, enable flag, reflection and scheduler shortcuts.
//
// Hook order (driven by World):
//   Awake      once, when the object is first active in the hierarchy (even if disabled);
//              OnApplicationPause(false) follows it once, as on a phone.
//   OnEnable   each time it becomes enabled and active.
//   Start      once, before its first Update; deferred to the frame loop, never inside creation.
//   Update, LateUpdate   every frame while enabled and active.
//   OnDisable  each time it stops being enabled and active (also before OnDestroy).
//   OnDestroy  once, at the end of the frame of the Destroy call (only if Awake ran).
// A component is owned by its GameObject. Declare a concrete kind with AHA_COMPONENT(Name).

#include <functional>
#include <string>

#include "engine/core/field_visitor.h"
#include "engine/core/handle.h"
#include "engine/core/scheduler.h"

namespace aha {

class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    ~Component() override = default;

    // Registered type name ("DrawZoneController"); what templates write in "type".
    virtual const char* TypeName() const = 0;
    // Lists serialised fields in declaration order (see field_visitor.h).
    virtual void Visit(FieldVisitor&) {}

    GameObject& GetGameObject() const { return *owner; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    Handle<Component> GetHandle() { return Handle<Component>(this); }

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started; }

    // Delayed call by name in scaled seconds; cancel by name. See scheduler.h. These and the
    // routine calls below need the component added to an object: before that each is a failed
    // check that does nothing (StartRoutine logs and returns 0, as for an inactive object).
    void Invoke(std::string name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;
    // Starts a waiting routine; returns 0 (and logs an error) when the object is inactive.
    RoutineId StartRoutine(RoutineStep step);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}

private:
    friend class GameObject;
    friend class World;
    GameObject* owner = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledState = false;  // OnEnable ran and OnDisable has not
    bool startQueued = false;
    bool destroyQueued = false;
};

}  // namespace aha

#define AHA_COMPONENT(Type)                         \
public:                                             \
    static constexpr const char* kTypeName = #Type; \
    const char* TypeName() const override {         \
        return kTypeName;                           \
    }                                               \
                                                    \
private:

// For abstract bases that templates may name as a field type (a ZoneController field accepts any
// derived zone).
#define AHA_ABSTRACT_COMPONENT(Type)                \
public:                                             \
    static constexpr const char* kTypeName = #Type; \
                                                    \
private:
