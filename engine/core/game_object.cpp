/*
 * Keeps an object's active state, children and components, and reports changes to the World only
 * while the object is attached.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

namespace aha {

GameObject::GameObject(World& w, std::string name)
    : Name(std::move(name)), world(&w), transform(*this) {}

// Without the explicit clears, members would go in reverse order of declaration, components before
// children.
GameObject::~GameObject() {
    // Children and components go first so their handles read dead before ours.
    children.clear();
    components.clear();
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent) {
        if (!o->activeSelf) return false;
    }
    return attached;
}

void GameObject::SetActive(bool active) {
    if (activeSelf == active) return;
    // Read before the flag changes, so the World can compare old and new activity.
    bool wasActive = ActiveInHierarchy();
    activeSelf = active;
    if (attached) world->OnActivityChanged(*this, wasActive);
}

GameObject* GameObject::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[static_cast<size_t>(index)].get();
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    // Owner and list entry are set before the World is told, because Awake may run inside that
    // call and use both.
    ref.owner = this;
    components.push_back(std::move(component));
    if (attached) world->OnComponentAdded(ref);
    return ref;
}

}  // namespace aha
