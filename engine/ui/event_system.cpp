#include "engine/ui/event_system.h"

#include <algorithm>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/pointer_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace aha::ui {

EventSystem& EventSystem::Install(World& world) {
    if (EventSystem* existing = world.GetService<EventSystem>()) return *existing;
    EventSystem& system = world.SetService(std::make_unique<EventSystem>(world));
    // Looked up each frame rather than captured, so the pass never outlives the service.
    world.AddSystem(FramePhase::BeforeUpdate, [&world](float) {
        if (EventSystem* es = world.GetService<EventSystem>()) es->Process();
    });
    return system;
}

EventSystem* EventSystem::Get(const World& world) { return world.GetService<EventSystem>(); }

const PointerInput* EventSystem::Pointer() const {
    return source ? source : world.GetService<PointerInput>();
}

void EventSystem::LayOutRootCanvases() {
    std::vector<Handle<Component>> roots;
    world.ForEachObject(
        [&](GameObject& o) {
            for (Canvas* c : o.GetComponents<Canvas>()) {
                if (c->IsActiveAndEnabled() && c->IsRootCanvas()) roots.emplace_back(c);
            }
        },
        false);
    for (auto& h : roots) {
        if (auto* c = static_cast<Canvas*>(h.Get())) c->UpdateLayout();
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) const {
    std::vector<RaycastResult> hits;
    int depth = 0;
    world.ForEachObject(
        [&](GameObject& o) {
            for (Graphic* g : o.GetComponents<Graphic>()) {
                if (!g->GetCanvas()) continue;  // not drawn by a canvas: no depth, never hit
                int myDepth = depth++;
                if (!g->RaycastTarget || !g->IsActiveAndEnabled()) continue;
                if (!g->ContainsScreenPoint(screen)) continue;
                hits.push_back({g, &o, g->SortingOrder(), myDepth});
            }
        },
        false);
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.SortingOrder != b.SortingOrder) return a.SortingOrder > b.SortingOrder;
        return a.Depth > b.Depth;
    });
    return hits;
}

Component* EventSystem::HandlerFor(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            if (c->IsActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return c.get();
        }
    }
    return nullptr;
}

namespace {

PointerHandler* AsHandler(const Handle<Component>& h) {
    Component* c = h.Get();
    return c && c->IsActiveAndEnabled() ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

}  // namespace

void EventSystem::Process() {
    LayOutRootCanvases();
    const PointerInput* input = Pointer();
    if (!input) {
        pointerOver = false;
        hoverObject.Reset();
        return;
    }
    Vec2 position = input->Position();
    std::vector<RaycastResult> hits = RaycastAll(position);
    pointerOver = !hits.empty();
    hoverObject = pointerOver ? Handle<GameObject>(hits.front().Object) : Handle<GameObject>();
    Handle<Component> under(HandlerFor(hoverObject.Get()));

    PointerEventData data{position, pressPosition, hoverObject};
    // Handlers run game code: every step re-reads the handles, since a listener may have
    // destroyed or disabled anything.
    if (under.Get() != hovered.Get()) {
        Handle<Component> old = hovered;
        hovered = under;
        if (PointerHandler* h = AsHandler(old)) h->OnPointerExit(data);
        if (PointerHandler* h = AsHandler(under)) h->OnPointerEnter(data);
    }
    if (input->PressedThisFrame()) {
        pressPosition = position;
        data.PressPosition = position;
        if (selected.Get() && selected.Get() != under.Get()) SetSelected(nullptr);
        pressed = under;
        if (PointerHandler* h = AsHandler(pressed)) h->OnPointerDown(data);
    }
    if (input->ReleasedThisFrame()) {
        Handle<Component> released = pressed;
        pressed.Reset();
        if (PointerHandler* h = AsHandler(released)) h->OnPointerUp(data);
        if (released.Get() && released.Get() == under.Get()) {
            if (PointerHandler* h = AsHandler(released)) h->OnPointerClick(data);
        }
    }
}

void EventSystem::SetSelected(Component* component) {
    if (component && !dynamic_cast<TextInputHandler*>(component)) component = nullptr;
    if (component == selected.Get()) return;
    Handle<Component> old = selected;
    selected = Handle<Component>(component);
    if (auto* h = dynamic_cast<TextInputHandler*>(old.Get())) h->OnDeselect();
    // The old selection's listeners may have moved focus again; only announce what stands.
    if (component && selected.Get() == component) {
        if (auto* h = dynamic_cast<TextInputHandler*>(component)) h->OnSelect();
    }
}

void EventSystem::SubmitText(std::string_view utf8) {
    Component* c = selected.Get();
    if (!c || !c->IsActiveAndEnabled()) return;
    if (auto* h = dynamic_cast<TextInputHandler*>(c)) h->OnTextInput(utf8);
}

void EventSystem::SubmitKey(UiKey key) {
    Component* c = selected.Get();
    if (!c || !c->IsActiveAndEnabled()) return;
    if (auto* h = dynamic_cast<TextInputHandler*>(c)) h->OnKey(key);
}

}  // namespace aha::ui
