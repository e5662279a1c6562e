#pragma once
// The World runs one game: the object hierarchy, the frame's phases, time, the scheduler, the
// main-thread queue, the random source and the engine services.
//
// Frame order (Step):
//   main-thread continuations → pending Start hooks → BeforeUpdate systems (input, UI events)
//   → Update of every component in hierarchy order (skeleton graphics advance their animation
//   here) → Start hooks of objects created during the updates → delayed calls and routines that
//   are due → AfterRoutines systems (tweens) → LateUpdate → LateUpdate systems → end-of-frame
//   destruction → application pause/resume delivery.
// Rendering is the caller's, after Step. Time is pushed in: Step(dt) is the only clock.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/check.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/random.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"

namespace aha {

enum class FramePhase { BeforeUpdate, AfterRoutines, LateUpdate, Count };

class World {
public:
    explicit World(uint64_t seed = 0x5EEDu);
    // Tears the hierarchy down with OnDisable/OnDestroy hooks (as a quitting app does), then the
    // services in reverse order of registration.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects ----
    // A new active, empty object under `parent` (a root when nullptr).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A new object outside the hierarchy. Components added to it run no hooks until Attach().
    std::unique_ptr<GameObject> CreateDetached(std::string name);
    // Places a detached tree under `parent` (nullptr: as a root) at the end of its children and,
    // if it is active in the hierarchy there, runs Awake and OnEnable of every component in
    // hierarchy order before returning. Start follows in the frame loop. When `parent` is itself
    // detached, the tree is only linked under it (this is how templates build a tree before
    // attaching it whole).
    GameObject& Attach(std::unique_ptr<GameObject> object, GameObject* parent = nullptr);
    // Attach for a whole scene: every tree is linked into the hierarchy first, then Awake and
    // OnEnable run tree by tree in order, so a creation hook can already find objects of later
    // trees (as a scene load promises). Returns the attached roots in order.
    std::vector<GameObject*> AttachAll(std::vector<std::unique_ptr<GameObject>> objects,
                                       GameObject* parent = nullptr);

    // Deferred to the end of the frame (or `delay` scaled seconds later). The object must be in
    // this World's hierarchy or under a parent: a detached root belongs to whoever holds its
    // unique_ptr, and destroying one is a failed check that does nothing. A component must have
    // been added to an object (else a failed check that does nothing).
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component);
    // Immediate destruction with hooks. For scene teardown and tools; game code uses Destroy().
    // Inside ForEachObject it would free objects the walk still stands on: a failed check, and
    // release defers it to the end of the frame as Destroy() does.
    void DestroyImmediate(GameObject& object);

    // Marks a root object (or the root of a non-root one) to survive scene unloads.
    void DontDestroyOnLoad(GameObject& object);
    // Destroys, at once and with hooks, every root that is not marked to survive. Inside
    // ForEachObject: a failed check, and release defers them to the end of the frame.
    void UnloadScene();

    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots; }
    // First active object with this name (depth-first over the roots), or nullptr.
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& root : roots) {
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    // Visits every attached object depth-first in hierarchy order (draw and update order). `fn`
    // may create, re-parent and Destroy() objects, but not destroy them at once (see above).
    void ForEachObject(const std::function<void(GameObject&)>& fn,
                       bool includeInactive = true) const;

    // ---- frame ----
    // Runs one frame of `unscaledDt` seconds (see the frame order above). Not from inside a frame:
    // a Step from a hook or a system is a failed check, and release ignores it.
    void Step(float unscaledDt);
    // Delivered to every component at the end of the current frame (or of the next Step).
    void QueueApplicationPause(bool paused);
    void QueueApplicationFocus(bool focused);
    // Runs `fn(dt)` in the given phase every frame, in registration order. Returns an id.
    int AddSystem(FramePhase phase, std::function<void(float dt)> fn);
    void RemoveSystem(int id);

    Time& GetTime() { return time; }
    const Time& GetTime() const { return time; }
    Scheduler& GetScheduler() { return scheduler; }
    MainThreadQueue& Queue() { return queue; }
    Random& GetRandom() { return random; }

    // ---- services ----
    // One instance per type, owned by the World, destroyed after the hierarchy. Replaces (and
    // destroys) the one set before. A null service is a failed check: in release the one set
    // before stays and is returned; with none there is nothing to return, so it aborts.
    template <class T>
    T& SetService(std::unique_ptr<T> service) {
        if (!AHA_CHECK(service,
                       "SetService needs a service; install a null provider instead "
                       "of nullptr.")) {
            if (T* kept = GetService<T>()) return *kept;
            std::abort();
        }
        T& ref = *service;
        auto key = std::type_index(typeid(T));
        auto it = services.find(key);
        if (it != services.end()) {
            it->second = ServiceBox(std::move(service));
        } else {
            services.emplace(key, ServiceBox(std::move(service)));
            serviceOrder.push_back(key);
        }
        return ref;
    }
    template <class T>
    T* GetService() const {
        auto it = services.find(std::type_index(typeid(T)));
        return it == services.end() ? nullptr : static_cast<T*>(it->second.Ptr.get());
    }

    // ---- single instances ----
    // One weak slot per type for the game's single-instance managers, so two live Worlds (two
    // test rigs, a tool beside the game) never see or destroy each other's. A destroyed instance
    // reads as none.
    Handle<Component>& InstanceSlot(std::type_index type) { return instances[type]; }
    // The World whose frame, hook or teardown runs now on this thread; else the most recently
    // created World still alive; nullptr when there is none. What a static `Ins()` reads.
    static World* Current();

    // How many transform changes (a local pose, a rect layout or a parent set) this world has seen;
    // Transform stamps itself with the count. Caches of world poses compare against it.
    uint64_t TransformChanges() const { return transformChanges; }
    uint64_t NoteTransformChange() { return ++transformChanges; }

    // ---- used by GameObject / Component ----
    void OnActivityChanged(GameObject& object, bool wasActive);
    void OnComponentEnabledChanged(Component& component);
    void OnComponentAdded(Component& component);
    // Moves an attached object under another parent (nullptr: to the roots), running the enable or
    // disable hooks its change of hierarchy activity calls for.
    void Reparent(GameObject& object, GameObject* newParent);

private:
    uint64_t transformChanges = 0;
    struct ServiceBox {
        ServiceBox() = default;
        template <class T>
        explicit ServiceBox(std::unique_ptr<T> p)
            : Ptr(p.release(), [](void* v) { delete static_cast<T*>(v); }) {}
        std::unique_ptr<void, void (*)(void*)> Ptr{nullptr, [](void*) {}};
    };
    struct DelayedDestroy {
        Handle<GameObject> Target;
        double Due = 0;
    };
    struct System {
        int Id;
        std::function<void(float)> Fn;
    };

    void AwakeAndEnableTree(GameObject& object);
    void DisableTree(GameObject& root);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RunPendingStarts();
    void ProcessDestroyQueue();
    void DestroyNow(GameObject& object);
    void TearDownTree(GameObject& object);
    void DestroyComponentNow(Component& c);
    void DeliverPauseAndFocus();
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void CollectComponents(GameObject& object, std::vector<Component*>& out) const;
    void RunSystems(FramePhase phase);

    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<Handle<Component>> pendingStarts;
    std::vector<Handle<GameObject>> destroyQueue;
    std::vector<Handle<Component>> componentDestroyQueue;
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<bool> pauseEvents;
    std::vector<bool> focusEvents;
    std::vector<System> systems[static_cast<int>(FramePhase::Count)];
    int nextSystemId = 1;
    bool tearingDown = false;
    mutable int walkDepth = 0;  // ForEachObject calls under way
    bool stepping = false;      // inside Step

    Time time;
    Scheduler scheduler;
    MainThreadQueue queue;
    Random random;
    std::unordered_map<std::type_index, ServiceBox> services;
    std::vector<std::type_index> serviceOrder;
    std::unordered_map<std::type_index, Handle<Component>> instances;
    World* olderLive = nullptr;  // the Worlds alive on this thread, in creation order
    World* newerLive = nullptr;
};

}  // namespace aha
