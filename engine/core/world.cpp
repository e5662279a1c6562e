// World: hierarchy, life-cycle hooks and the frame loop.
//
// Sections: construction and teardown · objects · activity and enable hooks · destruction ·
// frame loop · systems.

#include "engine/core/world.h"

#include <algorithm>
#include <exception>

#include "engine/core/check.h"
#include "engine/core/log.h"

namespace aha {
namespace {

// A hook that throws must not take the frame down with it: log it and carry on, as a shipped game
// would rather lose one component's frame than crash on a player's phone.
// The newest World alive on this thread (the live ones link to each other, older to newer) and the
// one whose code runs now: what a static `Ins()` reads to find its own World's instance. Plain
// pointers, so nothing here is torn down before a World that lives until the process exits.
thread_local World* newestWorld = nullptr;
thread_local World* runningWorld = nullptr;

// Makes a world current for a scope and then restores the previous one, so scopes can nest: if a
// hook of world A steps world B, A is current again when B returns, also after an exception.
class RunningScope {
public:
    explicit RunningScope(World& world) : previous(runningWorld) { runningWorld = &world; }
    ~RunningScope() { runningWorld = previous; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    World* previous;
};

// Calls one hook with the component's own world as the current one. An exception derived from
// std::exception ends that hook only, and the caller carries on with the next component.
template <class Fn>
void RunHook(Component& c, const char* hook, Fn&& fn) {
    RunningScope running(c.GetWorld());
    try {
        fn();
    } catch (const std::exception& e) {
        log::Error(std::string(c.TypeName()) + "." + hook + " on '" + c.GetGameObject().Name +
                   "' threw: " + e.what());
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and teardown

World::World(uint64_t seed) : random(seed), olderLive(newestWorld) {
    // Joins the list at its newer end.
    if (olderLive) olderLive->newerLive = this;
    newestWorld = this;
}

World::~World() {
    {
        // Teardown hooks must see this world through Current(), even if a newer one is alive. The
        // scope closes before the unlinking below.
        RunningScope running(*this);
        // Roots are then destroyed from the back until none is left, which also covers objects
        // that teardown hooks create meanwhile.
        tearingDown = true;
        while (!roots.empty()) DestroyNow(*roots.back());
        scheduler.Clear();
        // Services go after the objects, so OnDestroy hooks can still reach them, and in reverse
        // of `serviceOrder`, so a later one can rely on earlier ones until it is gone.
        for (auto it = serviceOrder.rbegin(); it != serviceOrder.rend(); ++it) services.erase(*it);
    }
    // Worlds may die in any order. With A, B, C alive, removing B links A to C and leaves C
    // newest; removing C makes B newest.
    if (olderLive) olderLive->newerLive = newerLive;
    if (newerLive) {
        newerLive->olderLive = olderLive;
    } else {
        newestWorld = olderLive;
    }
}

// Code running inside a hook or a frame gets its own world; outside of both, the newest live world
// on this thread answers.
World* World::Current() {
    return runningWorld ? runningWorld : newestWorld;
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    return Attach(CreateDetached(std::move(name)), parent);
}

// The caller owns the result. It is in no list, so Find and the frame loop do not see it until
// Attach takes it over.
std::unique_ptr<GameObject> World::CreateDetached(std::string name) {
    return std::make_unique<GameObject>(*this, std::move(name));
}

// Takes ownership, links the object under `parent` or as a root, and then wakes the tree if it is
// active. Components added while the tree was detached therefore wake together, with the parent
// chain already in place.
GameObject& World::Attach(std::unique_ptr<GameObject> object, GameObject* parent) {
    GameObject& ref = *object;
    ref.parent = parent;
    if (parent) {
        parent->children.push_back(std::move(object));
    } else {
        roots.push_back(std::move(object));
    }
    // Under a parent that is itself still being built, this only links the tree; the hooks run
    // when the whole tree is attached.
    if (parent && !parent->attached) return ref;
    // The whole tree is marked before the first hook runs, so a hook that attaches something
    // beneath any of these objects finds its parent attached.
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.attached = true;
        for (auto& child : o.children) mark(*child);
    };
    mark(ref);
    if (ref.ActiveInHierarchy()) AwakeAndEnableTree(ref);
    return ref;
}

// Unlike repeated Attach calls, this links and marks all the objects before any hook runs, so an
// Awake in the first can already find the last.
std::vector<GameObject*> World::AttachAll(std::vector<std::unique_ptr<GameObject>> objects,
                                          GameObject* parent) {
    std::vector<GameObject*> attachedRoots;
    for (auto& object : objects) {
        GameObject& ref = *object;
        ref.parent = parent;
        (parent ? parent->children : roots).push_back(std::move(object));
        attachedRoots.push_back(&ref);
    }
    if (parent && !parent->attached) return attachedRoots;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.attached = true;
        for (auto& child : o.children) mark(*child);
    };
    for (GameObject* r : attachedRoots) mark(*r);
    // Handles, because a hook of one object may destroy another that is still waiting its turn.
    std::vector<Handle<GameObject>> handles(attachedRoots.begin(), attachedRoots.end());
    for (auto& h : handles) {
        if (h && h->ActiveInHierarchy()) AwakeAndEnableTree(*h);
    }
    return attachedRoots;
}

// Unlinks without running hooks and passes ownership to the caller, keeping the order of the
// remaining siblings. Returns null if the object is in neither its parent's list nor the roots, as
// with a detached root.
std::unique_ptr<GameObject> World::Detach(GameObject& object) {
    auto& list = object.parent ? object.parent->children : roots;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &object) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            list.erase(it);
            owned->parent = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void World::Reparent(GameObject& object, GameObject* newParent) {
    if (newParent == object.parent) return;
    // Walking up from the new parent catches a cycle, which would cut the tree off from the roots
    // and make every upward walk endless.
    for (GameObject* p = newParent; p; p = p->parent) {
        if (p == &object) {
            log::Error("SetParent: '" + object.Name +
                       "' cannot become a child of its own descendant");
            return;
        }
    }
    // Activity depends on the ancestors, so it has to be read before the move. Moving an object
    // from an active parent to an inactive one then runs the disable hooks, though its own flag
    // never changed.
    bool wasActive = object.ActiveInHierarchy();
    std::unique_ptr<GameObject> owned = Detach(object);
    if (!owned) return;
    owned->parent = newParent;
    // The local values stay the same, but the world position may not, so the move counts as a
    // change.
    owned->GetTransform().Touch();
    (newParent ? newParent->children : roots).push_back(std::move(owned));
    if (object.attached) OnActivityChanged(object, wasActive);
}

// Searches depth first, parents before children and roots in order, and returns the first match.
// An inactive object hides its whole subtree.
GameObject* World::Find(std::string_view name) const {
    GameObject* found = nullptr;
    std::function<bool(GameObject&)> search = [&](GameObject& o) {
        if (!o.ActiveInHierarchy()) return false;
        if (o.Name == name) {
            found = &o;
            return true;
        }
        for (auto& child : o.children) {
            if (search(*child)) return true;
        }
        return false;
    };
    for (const auto& root : roots) {
        if (search(*root)) break;
    }
    return found;
}

// Visits each object before its children, so children that `fn` adds to it are visited too. The
// loops use indices because the lists may grow. `walkDepth` is a count rather than a flag as walks
// can nest; while it is above zero, UnloadScene and DestroyImmediate only queue their work.
void World::ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    struct WalkScope {
        int& depth;
        explicit WalkScope(int& d) : depth(d) { ++depth; }
        ~WalkScope() { --depth; }
    } walking(walkDepth);
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (!includeInactive && !o.ActiveInHierarchy()) return;
        fn(o);
        for (size_t i = 0; i < o.children.size(); ++i) walk(*o.children[i]);
    };
    for (size_t i = 0; i < roots.size(); ++i) walk(*roots[i]);
}

// Marks the topmost ancestor, since UnloadScene looks only at roots; everything else under that
// root survives with it.
void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent) root = root->parent;
    root->surviveSceneLoad = true;
}

void World::UnloadScene() {
    // Destroying one root may run hooks that destroy another, so the list holds handles and each
    // is checked before use.
    std::vector<Handle<GameObject>> doomed;
    for (auto& root : roots) {
        if (!root->surviveSceneLoad) doomed.emplace_back(root.get());
    }
    bool now = AHA_CHECK(walkDepth == 0,
                         "UnloadScene inside ForEachObject would free objects the "
                         "walk still visits; unload after the walk");
    for (auto& h : doomed) {
        if (!h) continue;
        if (now) {
            DestroyNow(*h);
        } else {
            Destroy(*h);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Activity and enable hooks

void World::OnComponentAdded(Component& c) {
    if (!c.owner->ActiveInHierarchy()) return;
    c.awoken = true;
    RunHook(c, "Awake", [&] { c.Awake(); });
    RunHook(c, "OnApplicationPause", [&] { c.OnApplicationPause(false); });
    // Both conditions are read after Awake, which may have disabled the component or deactivated
    // its object.
    if (c.enabled && c.owner->ActiveInHierarchy()) EnableComponent(c);
}

void World::AwakeAndEnableTree(GameObject& root) {
    // Collect first: hooks may create or re-parent objects, and those get their own calls.
    std::vector<Component*> list;
    CollectComponents(root, list);
    std::vector<Handle<Component>> handles(list.begin(), list.end());
    for (auto& h : handles) {
        Component* c = h.Get();
        // Checked for each component in turn, because earlier hooks may have destroyed it, queued
        // its destruction or switched off its object.
        if (!c || c->destroyQueued || !c->owner->ActiveInHierarchy()) continue;
        if (!c->awoken) {
            // Set before the hook, so that a change of activity inside Awake cannot call Awake a
            // second time.
            c->awoken = true;
            RunHook(*c, "Awake", [&] { c->Awake(); });
            RunHook(*c, "OnApplicationPause", [&] { c->OnApplicationPause(false); });
        }
        if (c->enabled && !c->enabledState && c->owner->ActiveInHierarchy()) EnableComponent(*c);
    }
}

// Gathers parents before children and skips inactive subtrees. Disabled components are included,
// so callers check for themselves. Only flags from `object` downwards are read; a caller starting
// below a root must know that the ancestors are active.
void World::CollectComponents(GameObject& object, std::vector<Component*>& out) const {
    if (!object.activeSelf) return;
    for (auto& c : object.components) out.push_back(c.get());
    for (auto& child : object.children) CollectComponents(*child, out);
}

// `enabledState` records that OnEnable has been issued and OnDisable is owed, whereas `enabled` is
// only the wish. Start is not run here but queued, and `startQueued` keeps a component that is
// toggled several times before its Start from being queued twice.
void World::EnableComponent(Component& c) {
    c.enabledState = true;
    RunHook(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.started && !c.startQueued) {
        c.startQueued = true;
        pendingStarts.emplace_back(&c);
    }
}

void World::DisableComponent(Component& c) {
    // Cleared before the hook, so a teardown started from within OnDisable does not call it again.
    c.enabledState = false;
    RunHook(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::DisableTree(GameObject& root) {
    // Every object that goes from active to inactive: its enabled components get OnDisable and
    // its routines stop (they are not resumed on reactivation). Snapshot first, as the enable walk
    // does: an OnDisable hook may add a component or destroy its own object.
    std::vector<Handle<GameObject>> objects;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        objects.emplace_back(&o);
        for (auto& child : o.children) {
            // A child that is inactive by itself was already inactive before this change and has
            // had its OnDisable. The root is taken regardless, since its own flag may be the one
            // just cleared.
            if (child->activeSelf) collect(*child);
        }
    };
    collect(root);
    for (const Handle<GameObject>& h : objects) {
        GameObject* object = h.Get();
        if (!object) continue;
        std::vector<Handle<Component>> components;
        for (auto& c : object->components) components.emplace_back(c.get());
        for (const Handle<Component>& ch : components) {
            if (Component* c = ch.Get(); c && c->enabledState) DisableComponent(*c);
        }
        // Only routines end here; delayed calls stay scheduled while the object is inactive.
        if (h) scheduler.StopRoutinesOf(*object);
    }
}

// Compares activity in the hierarchy, so switching an object on beneath an inactive parent runs
// nothing.
void World::OnActivityChanged(GameObject& object, bool wasActive) {
    bool isActive = object.ActiveInHierarchy();
    if (wasActive == isActive) return;
    if (isActive) {
        AwakeAndEnableTree(object);
    } else {
        DisableTree(object);
    }
}

void World::OnComponentEnabledChanged(Component& c) {
    // While the object is inactive the new flag is merely stored; the next activation reads it.
    if (!c.owner->ActiveInHierarchy() || c.destroyQueued) return;
    if (c.enabled && !c.enabledState) {
        if (!c.awoken) {
            c.awoken = true;
            RunHook(c, "Awake", [&] { c.Awake(); });
        }
        EnableComponent(c);
    } else if (!c.enabled && c.enabledState) {
        DisableComponent(c);
    }
}

void World::RunPendingStarts() {
    // Start hooks may enable or create more components; keep going until none is left.
    while (!pendingStarts.empty()) {
        std::vector<Handle<Component>> batch;
        batch.swap(pendingStarts);
        for (auto& h : batch) {
            Component* c = h.Get();
            if (!c) continue;
            // Cleared before the checks below, otherwise a component skipped as inactive could
            // never be queued again.
            c->startQueued = false;
            if (c->started || c->destroyQueued) continue;
            if (!c->IsActiveAndEnabled()) continue;  // queued again by its next OnEnable
            c->started = true;
            RunHook(*c, "Start", [&] { c->Start(); });
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Destruction

void World::Destroy(GameObject& object, float delay) {
    if (!AHA_CHECK(object.attached || object.parent,
                   "Destroy: '" + object.Name +
                       "' was never attached; drop the unique_ptr from CreateDetached instead"))
        return;
    if (delay > 0) {
        // Called at time 3 with a delay of 2, this falls due at 5 and goes through the normal
        // queue at the end of that frame. The handle turns empty if the object dies earlier.
        delayedDestroys.push_back({Handle<GameObject>(&object), time.Now + delay});
        return;
    }
    // Repeated calls in one frame queue the object once.
    if (object.destroyQueued) return;
    object.destroyQueued = true;
    destroyQueue.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (!AHA_CHECK(component.owner, "Destroy: this component was never added to an object")) return;
    if (component.destroyQueued) return;
    component.destroyQueued = true;
    componentDestroyQueue.emplace_back(&component);
}

void World::DestroyImmediate(GameObject& object) {
    if (!AHA_CHECK(object.attached || object.parent,
                   "DestroyImmediate: '" + object.Name +
                       "' was never attached; drop the unique_ptr from CreateDetached instead"))
        return;
    if (!AHA_CHECK(walkDepth == 0, "DestroyImmediate of '" + object.Name +
                                       "' inside ForEachObject would free objects the walk still "
                                       "visits; use Destroy()")) {
        Destroy(object);
        return;
    }
    DestroyNow(object);
}

// Runs hooks and cancels scheduled work but frees nothing. Two passes ensure that each OnDisable
// still finds the tree's other components not yet told of their destruction. Unlike
// CollectComponents, it includes inactive objects, whose awoken components are owed OnDestroy too.
void World::TearDownTree(GameObject& object) {
    // OnDisable for every enabled component of the tree, then OnDestroy for every awoken one.
    std::vector<Component*> all;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        for (auto& c : o.components) all.push_back(c.get());
        for (auto& child : o.children) collect(*child);
    };
    collect(object);
    std::vector<Handle<Component>> handles(all.begin(), all.end());
    for (auto& h : handles) {
        if (Component* c = h.Get(); c && c->enabledState) DisableComponent(*c);
    }
    for (auto& h : handles) {
        Component* c = h.Get();
        if (!c) continue;
        scheduler.CancelInvoke(*c);
        scheduler.StopRoutines(*c);
        // A component that never got Awake, having never been active, gets no OnDestroy either.
        if (c->awoken) RunHook(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
}

void World::DestroyNow(GameObject& object) {
    // Hooks may destroy this same object, and `object` must not be touched after that; the handle
    // shows whether it happened.
    Handle<GameObject> self(&object);
    TearDownTree(object);
    if (!self) return;  // a hook destroyed it already
    std::unique_ptr<GameObject> owned = Detach(object);
    // The whole tree is marked before any part is freed, so code run by destructors does not find
    // a member still marked alive.
    std::function<void(GameObject&)> unmark = [&](GameObject& o) {
        o.attached = false;
        o.MarkDestroyed();
        for (auto& c : o.components) c->MarkDestroyed();
        for (auto& child : o.children) unmark(*child);
    };
    unmark(object);
    // `owned` frees the tree here.
}

// Follows the same order as TearDownTree for one component: OnDisable, scheduled work, OnDestroy.
void World::DestroyComponentNow(Component& c) {
    if (c.enabledState) DisableComponent(c);
    scheduler.CancelInvoke(c);
    scheduler.StopRoutines(c);
    if (c.awoken) RunHook(c, "OnDestroy", [&] { c.OnDestroy(); });
    // Read now, because erasing the unique_ptr below frees `c`.
    GameObject* owner = c.owner;
    c.MarkDestroyed();
    std::erase_if(owner->components, [&](const auto& p) { return p.get() == &c; });
}

void World::ProcessDestroyQueue() {
    for (auto& d : delayedDestroys) {
        if (d.Target && time.Now + 1e-5 >= d.Due) {
            Destroy(*d.Target);
            // Emptying the handle lets the erase below drop fired entries together with those
            // whose target died on its own.
            d.Target.Reset();
        }
    }
    std::erase_if(delayedDestroys, [](const DelayedDestroy& d) { return !d.Target; });

    // Destroy hooks may queue more destruction; it all happens before this frame renders.
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        std::vector<Handle<Component>> comps;
        // Swapped out, so hooks can queue more while the batch runs; the outer loop then picks
        // that up.
        comps.swap(componentDestroyQueue);
        for (auto& h : comps) {
            if (Component* c = h.Get()) DestroyComponentNow(*c);
        }
        std::vector<Handle<GameObject>> objs;
        objs.swap(destroyQueue);
        for (auto& h : objs) {
            if (GameObject* o = h.Get()) DestroyNow(*o);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void World::QueueApplicationPause(bool paused) {
    pauseEvents.push_back(paused);
}
void World::QueueApplicationFocus(bool focused) {
    focusEvents.push_back(focused);
}

void World::DeliverPauseAndFocus() {
    if (pauseEvents.empty() && focusEvents.empty()) return;
    std::vector<bool> pauses, focuses;
    // Events queued by the hooks below wait for the next frame. Focus events are delivered before
    // pause events, whatever order they were queued in between the two kinds.
    pauses.swap(pauseEvents);
    focuses.swap(focusEvents);
    std::vector<Component*> list;
    for (auto& root : roots) CollectComponents(*root, list);
    std::vector<Handle<Component>> handles(list.begin(), list.end());
    for (bool focused : focuses) {
        for (auto& h : handles) {
            // Disabled components on active objects are told as well; being awoken is enough.
            if (Component* c = h.Get(); c && c->awoken)
                RunHook(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
        }
    }
    for (bool paused : pauses) {
        for (auto& h : handles) {
            if (Component* c = h.Get(); c && c->awoken)
                RunHook(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
        }
    }
}

// Runs one frame. Worker results come in first, so starts and updates can use them, and pending
// Starts precede Update, so a component is started before its first Update. Due calls and routines
// follow Update, and LateUpdate sees the outcome of both. Destruction comes near the end, which
// keeps objects queued for it usable by the steps before.
void World::Step(float unscaledDt) {
    // A frame inside a frame would run every update and due call again under the caller's feet.
    if (!AHA_CHECK(!stepping, "World::Step called from inside a frame; let the frame loop step"))
        return;
    // A scope object clears the flag even when an exception leaves the frame, so the next Step is
    // not refused.
    struct SteppingScope {
        bool& flag;
        explicit SteppingScope(bool& f) : flag(f) { flag = true; }
        ~SteppingScope() { flag = false; }
    } inFrame(stepping);
    RunningScope running(*this);
    time.BeginFrame(unscaledDt);
    queue.Drain();
    RunPendingStarts();
    RunSystems(FramePhase::BeforeUpdate);

    // Snapshot: objects created during the updates get their first Update next frame.
    std::vector<Component*> list;
    for (auto& root : roots) CollectComponents(*root, list);
    std::vector<Handle<Component>> active(list.begin(), list.end());
    for (auto& h : active) {
        Component* c = h.Get();
        if (c && c->started && c->IsActiveAndEnabled()) RunHook(*c, "Update", [&] { c->Update(); });
    }
    // Starts whatever Update enabled. A disabled component from the snapshot that is enabled
    // during Update gets Start here and LateUpdate below, but its first Update only next frame.
    RunPendingStarts();
    scheduler.RunDue(time);
    RunSystems(FramePhase::AfterRoutines);
    for (auto& h : active) {
        Component* c = h.Get();
        if (c && c->started && c->IsActiveAndEnabled())
            RunHook(*c, "LateUpdate", [&] { c->LateUpdate(); });
    }
    RunSystems(FramePhase::LateUpdate);
    // Runs before the pause and focus events, so components destroyed in this frame receive
    // neither.
    ProcessDestroyQueue();
    DeliverPauseAndFocus();
}

// ---------------------------------------------------------------------------------------------
// Systems

int World::AddSystem(FramePhase phase, std::function<void(float dt)> fn) {
    int id = nextSystemId++;
    systems[static_cast<int>(phase)].push_back({id, std::move(fn)});
    return id;
}

void World::RemoveSystem(int id) {
    for (auto& list : systems) {
        std::erase_if(list, [id](const System& s) { return s.Id == id; });
    }
}

void World::RunSystems(FramePhase phase) {
    auto& list = systems[static_cast<int>(phase)];
    // The size is read on each turn, so a system added to this phase by another one already runs
    // in this frame.
    for (size_t i = 0; i < list.size(); ++i) {
        auto fn = list[i].Fn;  // a system may add or remove systems
        fn(time.DeltaTime);
    }
}

}  // namespace aha
