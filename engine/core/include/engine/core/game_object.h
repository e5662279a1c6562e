#pragma once
// A scene object: name, active flag, layer, transform, components and children.
//
// A GameObject is owned by its parent (or by the World when it is a root) and owns its children
// and components. Create objects through World (CreateObject, or a template instantiation); the
// constructor is for the World only. Destroy() is deferred to the end of the frame; until then the
// object stays usable and its handles stay valid.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace aha {

class World;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    std::string Name;
    // Physics/render layer index (0..31); see the layer table of the physics module.
    int Layer = 0;

    World& GetWorld() const { return *world; }
    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    Handle<GameObject> GetHandle() { return Handle<GameObject>(this); }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    // Runs OnEnable/OnDisable (and first-time Awake) on every object whose hierarchy activity
    // changes, synchronously. Routines of objects that become inactive stop.
    void SetActive(bool active);
    // True while the object sits in the World's hierarchy (false for a template under
    // construction and after destruction).
    bool InHierarchy() const { return attached; }

    GameObject* Parent() const { return parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    GameObject* Child(int index) const;

    // Components ---------------------------------------------------------------------------
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        AddComponent(std::move(owned));
        return ref;
    }
    // Takes ownership. On an active, attached object Awake and OnEnable run before it returns.
    Component& AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued) out.push_back(t);
        }
        return out;
    }
    // Depth-first, this object first. Inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (const auto& child : children) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

private:
    friend class World;
    friend class Transform;

    World* world;
    Transform transform;
    GameObject* parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelf = true;
    bool attached = false;
    bool destroyQueued = false;
    bool surviveSceneLoad = false;
};

// ---- reference slots for Handle<T> fields (see field_visitor.h) ----
namespace detail {

template <class T>
ReferenceSlot MakeReferenceSlot(Handle<T>& handle) {
    ReferenceSlot slot;
    if constexpr (std::is_same_v<T, GameObject>) {
        slot.TypeName = "GameObject";
        slot.Assign = [&handle](GameObject* object, Component*) {
            handle = Handle<GameObject>(object);
            return object != nullptr;
        };
        slot.Current = [&handle]() -> const Object* { return handle.Get(); };
    } else if constexpr (std::is_same_v<T, Transform>) {
        slot.TypeName = "Transform";
        slot.Assign = [&handle](GameObject* object, Component*) {
            if (!object) return false;
            handle = Handle<Transform>(&object->GetTransform());
            return true;
        };
        slot.Current = [&handle]() -> const Object* {
            return handle ? &handle->GetGameObject() : nullptr;
        };
    } else {
        static_assert(std::is_base_of_v<Component, T>, "Handle fields name objects or components");
        slot.TypeName = T::kTypeName;
        slot.Assign = [&handle](GameObject* object, Component* component) {
            T* found = nullptr;
            if (component) {
                found = dynamic_cast<T*>(component);
            } else if (object) {
                found = object->GetComponent<T>();
            }
            handle = Handle<T>(found);
            return found != nullptr;
        };
        slot.Current = [&handle]() -> const Object* { return handle.Get(); };
    }
    slot.Clear = [&handle] { handle.Reset(); };
    return slot;
}

}  // namespace detail
}  // namespace aha
