#pragma once
// The game's single instances (`Ins`). Three forms share this one slot:
//   - last created wins: Register() in Awake (DynamicDataController, GameplayController);
//   - first wins and survives scene loads: RegisterFirst() in Awake destroys a later copy's root
//     (RemoteConfigManager, the sound manager, the ad manager);
//   - Singleton<T>, the generic component base (PlayerController).
// The slot belongs to the instance's World and holds a weak handle, so an instance that is
// destroyed reads as none even if it never got to clear itself, a test that builds a fresh World
// starts clean, and two live Worlds keep their own instances. Ins() reads the slot of the World
// whose frame or hook is running (World::Current()).

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

#include <typeinfo>

namespace aha::game {

template <class T>
class SingleInstance {
public:
    // The instance of the World whose code runs now (World::Current()), or nullptr: none
    // registered, the registered one destroyed, or no World at all.
    static T* Ins() {
        World* world = World::Current();
        return world ? In(*world) : nullptr;
    }
    // The instance of one given World.
    static T* In(World& world) { return static_cast<T*>(Slot(world).Get()); }
    // Last-wins form: `instance` (added to an object of its World) takes the slot from any other.
    static void Register(T* instance) { Slot(instance->GetWorld()) = Handle<Component>(instance); }
    // Empties the slot if `instance` holds it; another holder keeps it. From OnDestroy.
    static void Unregister(const T* instance) {
        Handle<Component>& slot = Slot(instance->GetWorld());
        if (slot.Get() == static_cast<const Component*>(instance)) slot.Reset();
    }
    // First-wins form. Returns false (and destroys the newcomer's root object) when another live
    // instance holds the slot; otherwise takes it and marks the root to survive scene loads.
    static bool RegisterFirst(T* instance) {
        World& world = instance->GetWorld();
        T* current = In(world);
        if (current && current != instance) {
            GameObject* root = &instance->GetGameObject();
            while (root->Parent()) root = root->Parent();
            world.Destroy(*root);
            return false;
        }
        Slot(world) = Handle<Component>(instance);
        world.DontDestroyOnLoad(instance->GetGameObject());
        return true;
    }

private:
    static Handle<Component>& Slot(World& world) { return world.InstanceSlot(typeid(T)); }
};

// Generic single-instance component base. `needDontDestroy` is the editor switch that keeps the
// object across scene loads. A later instance replaces an earlier one.
template <class T>
class Singleton : public Component {
public:
    static T* Ins() { return SingleInstance<T>::Ins(); }
    void Visit(FieldVisitor& v) override { v("needDontDestroy", needDontDestroy); }

protected:
    void Awake() override {
        SingleInstance<T>::Register(static_cast<T*>(this));
        if (needDontDestroy) GetWorld().DontDestroyOnLoad(GetGameObject());
    }
    void OnDestroy() override { SingleInstance<T>::Unregister(static_cast<T*>(this)); }

    bool needDontDestroy = false;
};

}  // namespace aha::game
