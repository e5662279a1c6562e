#pragma once
// The game's single instances (`Ins`). Three forms share this one slot:
//   - last created wins: Register() in Awake (DynamicDataController, GameplayController);
//   - first wins and survives scene loads: RegisterFirst() in Awake destroys a later copy's root
//     (RemoteConfigManager, the sound manager, the ad manager);
//   - Singleton<T>, the generic component base (PlayerController).
// The slot holds a weak handle, so an instance that is destroyed reads as none even if it never
// got to clear itself, and a test that builds a fresh World starts clean.

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace aha::game {

template <class T>
class SingleInstance {
public:
    static T* Ins() { return slot.Get(); }
    static void Register(T* instance) { slot = Handle<T>(instance); }
    static void Unregister(const T* instance) {
        if (slot.Get() == instance) slot.Reset();
    }
    // First-wins form. Returns false (and destroys the newcomer's root object) when another live
    // instance holds the slot; otherwise takes it and marks the root to survive scene loads.
    static bool RegisterFirst(T* instance) {
        T* current = slot.Get();
        if (current && current != instance) {
            GameObject* root = &instance->GetGameObject();
            while (root->Parent()) root = root->Parent();
            instance->GetWorld().Destroy(*root);
            return false;
        }
        slot = Handle<T>(instance);
        instance->GetWorld().DontDestroyOnLoad(instance->GetGameObject());
        return true;
    }

private:
    static inline Handle<T> slot;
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
