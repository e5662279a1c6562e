#include "engine/ui/event_system.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/pointer_input.h"
#include "engine/render/sorting_override.h"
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

EventSystem* EventSystem::Get(const World& world) {
    return world.GetService<EventSystem>();
}

const PointerInput* EventSystem::Pointer() const {
    return source ? source : world.GetService<PointerInput>();
}

void EventSystem::LayOutRootCanvases() {
    // Root canvases only: the walk stops at the first canvas of each branch, so it never goes
    // through the interface's own objects.
    std::vector<Handle<Canvas>> roots;
    std::function<void(GameObject&)> find = [&](GameObject& o) {
        if (!o.ActiveSelf()) return;
        if (Canvas* c = o.GetComponent<Canvas>()) {
            if (c->Enabled()) roots.emplace_back(c);
            return;
        }
        for (const auto& child : o.Children()) find(*child);
    };
    for (const auto& root : world.Roots()) find(*root);
    for (auto& h : roots) {
        if (Canvas* c = h.Get()) c->UpdateLayout();
    }
}

namespace {

// One walk over the hierarchy in draw order, carrying down what each object inherits: its root
// canvas (with the pointer already in that canvas's world space), whether a disabled canvas
// hides it, and its sorting order. Looking these up per graphic instead would cost a walk to the
// root, and a search for the main camera, for every graphic of the screen.
struct RaycastWalk {
    Vec2 Screen;
    std::vector<RaycastResult>& Hits;
    int Depth = 0;

    struct Inherited {
        const Canvas* Root = nullptr;
        bool Hidden = false;
        int Order = 0;
        // The pointer in the parent's local space (below the root canvas); nullopt when a
        // collapsed level above hides everything.
        std::optional<Vec2> ParentPoint;
    };

    void Visit(GameObject& o, Inherited in) {
        if (!o.ActiveSelf()) return;
        std::optional<Vec2> local;
        const Canvas* canvas = o.GetComponent<Canvas>();
        if (in.Root) {
            if (in.ParentPoint) local = Graphic::ParentToLocal(o.GetTransform(), *in.ParentPoint);
        } else if (canvas && canvas->Enabled()) {
            in.Root = canvas;
            local = Graphic::WorldToLocal(o.GetTransform(), canvas->ScreenToWorld(Screen).xy());
        }
        if (canvas && !canvas->Enabled()) in.Hidden = true;
        for (const auto& c : o.Components()) {
            if (!c->Enabled()) continue;
            if (auto* group = dynamic_cast<const render::SortingGroup*>(c.get())) {
                if (std::optional<int> own = group->SortingOrderOverride()) {
                    in.Order = *own;
                    break;
                }
            }
        }
        if (in.Root && !in.Hidden) {
            for (const auto& c : o.Components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (!g) continue;
                int depth = Depth++;
                if (!g->RaycastTarget || !g->Enabled() || !local) continue;
                if (o.GetTransform().IsRect() && g->ContainsLocalPoint(*local)) {
                    Hits.push_back({g, &o, in.Order, depth});
                }
            }
        }
        in.ParentPoint = local;
        for (const auto& child : o.Children()) Visit(*child, in);
    }
};

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) const {
    std::vector<RaycastResult> hits;
    RaycastWalk walk{screen, hits};
    for (const auto& root : world.Roots()) walk.Visit(*root, {});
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
