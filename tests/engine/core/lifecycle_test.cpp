/*
 * Steps a World by hand and checks when component hooks run. Probe components write lines such as
 * "a.Awake" to a Journal, and the tests compare positions and counts in it, often clearing it
 * first so that only the frames of interest remain. Attaching an active object runs Awake, Resume
 * and OnEnable at once, while Start and Update wait for Step, and ordinary destruction waits for
 * the end of the frame. Handles are used wherever an object may be gone, since they can be tested
 * after its death and a plain reference cannot. A Journal has to be declared before the World that
 * writes to it.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

#include <functional>
#include "probe.h"

namespace aha {
namespace {

using test::Journal;
using test::Probe;

// A fixed step lets delays be counted in frames: 30 steps make half a second.
constexpr float kDt = 1.0f / 60.0f;

TEST(Lifecycle, SceneLoadCreatesEveryObjectBeforeAnyStart) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto scene = world.CreateDetached("scene");
    // Kept because the loop needs the root as a parent, while the owning pointer is handed to the
    // world only after the tree is complete.
    GameObject* sceneRaw = scene.get();
    for (const char* tag : {"a", "b", "c"}) {
        auto child = world.CreateDetached(tag);
        child->AddComponent<Probe>(&j, tag);
        world.Attach(std::move(child), sceneRaw);
    }
    EXPECT_TRUE(j.Lines.empty()) << "a tree under construction runs no hooks";
    // Attaching the root brings the whole tree to life. Each object goes through its three hooks
    // before the next one begins, so "a.OnEnable" comes before "b.Awake".
    world.Attach(std::move(scene));
    EXPECT_EQ(j.Lines,
              (std::vector<std::string>{"a.Awake", "a.Resume", "a.OnEnable", "b.Awake", "b.Resume",
                                        "b.OnEnable", "c.Awake", "c.Resume", "c.OnEnable"}));
    world.Step(kDt);
    // The last creation hook precedes the first Start, and the last Start precedes the first
    // Update. A Start can therefore rely on all objects of the scene, and an Update on all of them
    // having started.
    EXPECT_LT(j.IndexOf("c.OnEnable"), j.IndexOf("a.Start"));
    EXPECT_LT(j.IndexOf("c.Start"), j.IndexOf("a.Update"));
}

// Attach runs the creation hooks before it returns, even in the middle of an Update. Start follows
// later in the same frame, and the first Update comes one frame later.
TEST(Lifecycle, InstantiateDuringUpdateStartsLaterThatFrameAndUpdatesNextFrame) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    GameObject& spawner = world.CreateObject("spawner");
    auto& p = spawner.AddComponent<Probe>(&j, "spawner");
    int updates = 0;
    p.OnUpdate = [&] {
        // Waiting for the second frame means the spawner itself has already started. The test for
        // exactly 2 also keeps the third frame from spawning another child.
        if (++updates != 2) return;  // spawn in the second frame
        auto child = world.CreateDetached("child");
        child->AddComponent<Probe>(&j, "child");
        world.Attach(std::move(child));
        j.Lines.push_back("returned");
    };
    world.Step(kDt);
    j.Lines.clear();
    world.Step(kDt);  // spawns
    EXPECT_LT(j.IndexOf("child.Awake"), j.IndexOf("returned"));
    EXPECT_LT(j.IndexOf("child.OnEnable"), j.IndexOf("returned"));
    EXPECT_GT(j.IndexOf("child.Start"), j.IndexOf("returned"));
    EXPECT_EQ(j.Count("child.Update"), 0);
    world.Step(kDt);
    EXPECT_EQ(j.Count("child.Update"), 1);
}

// Only a component that was really running gets OnDisable. The two counterexamples are an object
// that was already inactive itself and a component that was switched off on an active object.
TEST(Lifecycle, DisablingAParentDisablesActiveDescendantsOnly) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    GameObject& parent = world.CreateObject("parent");
    parent.AddComponent<Probe>(&j, "parent");
    GameObject& active = world.CreateObject("active", &parent);
    active.AddComponent<Probe>(&j, "active");
    GameObject& inactive = world.CreateObject("inactive", &parent);
    inactive.AddComponent<Probe>(&j, "inactive");
    inactive.SetActive(false);
    GameObject& disabledComp = world.CreateObject("disabledComp", &parent);
    disabledComp.AddComponent<Probe>(&j, "disabledComp").SetEnabled(false);
    world.Step(kDt);
    // Drops the lines from the setup, where one object and one component were already switched
    // off, so the checks below see only what the parent's change causes.
    j.Lines.clear();

    parent.SetActive(false);
    EXPECT_TRUE(j.Has("parent.OnDisable"));
    EXPECT_TRUE(j.Has("active.OnDisable"));
    EXPECT_FALSE(j.Has("inactive.OnDisable"));
    EXPECT_FALSE(j.Has("disabledComp.OnDisable"));
    // The object's own flag stays true while its effective state turns false. That kept flag is
    // what lets it come back when the parent is activated again.
    EXPECT_TRUE(active.ActiveSelf());
    EXPECT_FALSE(active.ActiveInHierarchy());

    j.Lines.clear();
    world.Step(kDt);
    EXPECT_TRUE(j.Lines.empty()) << "no updates while inactive";
    parent.SetActive(true);
    EXPECT_TRUE(j.Has("active.OnEnable"));
    EXPECT_FALSE(j.Has("active.Awake")) << "creation runs once per lifetime";
    // This object's own flag is still false, so activating the parent does not bring it back.
    EXPECT_FALSE(j.Has("inactive.OnEnable"));
}

// Runs a callback from OnDisable, where hooks may change the very tree being disabled.
class DisableHook final : public Component {
    AHA_COMPONENT(DisableHook)
public:
    // Set by each case after the component has been added; while it is empty, the hook does
    // nothing.
    std::function<void(DisableHook&)> Fn;

protected:
    void OnDisable() override {
        if (Fn) Fn(*this);
    }
};

// The disable walk once iterated the live component vector: a hook that added components (the
// vector grows and moves) or destroyed its own object read freed memory.
TEST(Lifecycle, OnDisableMayAddComponentsOrDestroyItsOwnObject) {
    struct Case {
        const char* Name;
        std::function<void(DisableHook&)> Fn;
    } cases[] = {
        {"adds components",
         [](DisableHook& self) {
             // These probes are given no journal, so they leave the lines checked below alone.
             for (int i = 0; i < 16; ++i) self.GetGameObject().AddComponent<Probe>();
         }},
        {"destroys its own object",
         [](DisableHook& self) { self.GetWorld().DestroyImmediate(self.GetGameObject()); }},
        {"destroys its parent", [](DisableHook& self) {
             self.GetWorld().DestroyImmediate(*self.GetGameObject().Parent());
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Journal j;
        World world;
        GameObject& parent = world.CreateObject("parent");
        GameObject& child = world.CreateObject("child", &parent);
        child.AddComponent<DisableHook>().Fn = c.Fn;
        // Added after the hook, so it comes later in the same object. It must still be told of the
        // disabling, whether the hook enlarged the component list or destroyed the object under
        // it.
        child.AddComponent<Probe>(&j, "after");
        GameObject& sibling = world.CreateObject("sibling", &parent);
        sibling.AddComponent<Probe>(&j, "sibling");
        world.Step(kDt);
        // The third case destroys the parent during the SetActive call, so after it only the
        // handle may be used to reach the parent.
        Handle<GameObject> parentHandle(&parent);
        parent.SetActive(false);
        EXPECT_TRUE(j.Has("after.OnDisable"));
        world.Step(kDt);
        // Where the parent survived, it must have ended up inactive in spite of the change made
        // halfway through the walk.
        if (parentHandle) {
            EXPECT_FALSE(parentHandle->ActiveInHierarchy());
        }
    }
}

TEST(Lifecycle, InactiveObjectAwakesWhenFirstActivated) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    auto detached = world.CreateDetached("late");
    // Switched off before it is attached, so the attachment finds an inactive object and runs none
    // of its hooks.
    detached->SetActive(false);
    detached->AddComponent<Probe>(&j, "late");
    GameObject& late = world.Attach(std::move(detached));
    world.Step(kDt);
    EXPECT_TRUE(j.Lines.empty());
    late.SetActive(true);
    EXPECT_EQ(j.Lines, (std::vector<std::string>{"late.Awake", "late.Resume", "late.OnEnable"}));
    // The object was activated between frames, so one step brings both its Start and its first
    // Update, unlike an object spawned during an Update.
    world.Step(kDt);
    EXPECT_EQ(j.Count("late.Start"), 1);
    EXPECT_EQ(j.Count("late.Update"), 1);
}

TEST(Lifecycle, DisabledComponentStartsWhenFirstEnabled) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    GameObject& o = world.CreateObject("o");
    auto detachedProbe = std::make_unique<Probe>(&j, "p");
    // Disabled before the object takes it over, so the component is never enabled on the way in.
    // Awake runs all the same, but OnEnable and Start wait for SetEnabled(true).
    detachedProbe->SetEnabled(false);
    Probe& p = static_cast<Probe&>(o.AddComponent(std::move(detachedProbe)));
    EXPECT_TRUE(j.Has("p.Awake")) << "creation runs even for a disabled component";
    EXPECT_FALSE(j.Has("p.OnEnable"));
    world.Step(kDt);
    EXPECT_FALSE(j.Has("p.Start"));
    p.SetEnabled(true);
    world.Step(kDt);
    EXPECT_EQ(j.Count("p.Start"), 1);
    // Switching off and on again would trigger a second Start if it were tied to enabling and not
    // to the component's lifetime.
    p.SetEnabled(false);
    p.SetEnabled(true);
    world.Step(kDt);
    EXPECT_EQ(j.Count("p.Start"), 1) << "start runs once";
}

TEST(Lifecycle, DestroyedObjectReadsAsNoneAtEndOfFrameNotBefore) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    GameObject& victim = world.CreateObject("victim");
    GameObject& child = world.CreateObject("child", &victim);
    child.AddComponent<Probe>(&j, "child");
    Handle<GameObject> handle(victim);
    Handle<GameObject> childHandle(child);
    Handle<Probe> probeHandle(child.GetComponent<Probe>());
    bool sawDuringFrame = false;
    GameObject& killer = world.CreateObject("killer");
    auto& k = killer.AddComponent<Probe>();
    // Destroy only marks the object here, so the handle still reads as alive on the next line. At
    // the end of the frame the victim goes together with its child and the child's probe, and all
    // three handles turn empty.
    k.OnUpdate = [&] {
        if (!handle) return;
        world.Destroy(*handle);
        sawDuringFrame = static_cast<bool>(handle);
    };
    world.Step(kDt);
    EXPECT_TRUE(sawDuringFrame) << "still usable in the frame of the call";
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(probeHandle);
    EXPECT_LT(j.IndexOf("child.OnDisable"), j.IndexOf("child.OnDestroy"));
    EXPECT_EQ(world.Find("victim"), nullptr);
}

TEST(Lifecycle, DelayedDestroyWaitsForItsTime) {
    World world;
    GameObject& o = world.CreateObject("o");
    Handle<GameObject> h(o);
    world.Destroy(o, 0.5f);
    // 29 steps reach about 0.483 s, short of the 0.5 s delay; the step after the loop is the
    // thirtieth and brings the time to 0.5 s.
    for (int i = 0; i < 29; ++i) world.Step(kDt);
    EXPECT_TRUE(h);
    world.Step(kDt);
    EXPECT_FALSE(h);
}

TEST(Lifecycle, DestroyingAComponentLeavesTheObject) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    GameObject& o = world.CreateObject("o");
    auto& p = o.AddComponent<Probe>(&j, "p");
    Handle<Probe> h(&p);
    world.Destroy(p);
    // The component is hidden from lookups at once but freed only in the next Step, so comparing
    // with the address of p is still valid here.
    EXPECT_NE(o.GetComponent<Probe>(), &p) << "a component queued for destruction is not found";
    world.Step(kDt);
    EXPECT_FALSE(h);
    EXPECT_TRUE(j.Has("p.OnDestroy"));
    EXPECT_TRUE(o.Components().empty());
}

TEST(Lifecycle, PauseIsDeliveredAtTheEndOfTheFrame) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    world.CreateObject("o").AddComponent<Probe>(&j, "p");
    world.Step(kDt);
    j.Lines.clear();
    // Only queues the pause. Step delivers it after the updates, so it is the last line of that
    // frame.
    world.QueueApplicationPause(true);
    EXPECT_TRUE(j.Lines.empty());
    world.Step(kDt);
    EXPECT_EQ(j.Lines.back(), "p.Pause");
    EXPECT_LT(j.IndexOf("p.Update"), j.IndexOf("p.Pause"));
}

// The three single-instance forms the game uses are built on these two facts: a surviving root
// outlives UnloadScene, and a reload creates fresh copies that can see the survivor.
TEST(Lifecycle, SurvivingRootsOutliveSceneUnload) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    GameObject& keeper = world.CreateObject("keeper");
    keeper.AddComponent<Probe>(&j, "keeper");
    GameObject& child = world.CreateObject("kept-child", &keeper);
    // Called on the child on purpose: the mark goes to the root of its tree, so keeper survives
    // although it was never named.
    world.DontDestroyOnLoad(child);  // marks its root
    GameObject& level = world.CreateObject("level");
    level.AddComponent<Probe>(&j, "level");
    Handle<GameObject> keeperHandle(keeper), levelHandle(level);
    // Outside a frame and outside a walk the unload takes effect at once, so the handles can be
    // checked without a Step.
    world.UnloadScene();
    EXPECT_TRUE(keeperHandle);
    EXPECT_FALSE(levelHandle);
    EXPECT_TRUE(j.Has("level.OnDestroy"));
    EXPECT_FALSE(j.Has("keeper.OnDestroy"));
}

TEST(Lifecycle, WorldTeardownRunsDestroyHooks) {
    Journal j;
    {
        // The inner block ends the world while the journal still exists, so the lines written
        // during teardown can be read afterwards.
        World world;
        world.CreateObject("o").AddComponent<Probe>(&j, "p");
    }
    EXPECT_TRUE(j.Has("p.OnDisable"));
    EXPECT_TRUE(j.Has("p.OnDestroy"));
}

TEST(Lifecycle, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    // Created before "good" so that its exception comes first. If the exception ended the frame,
    // the second object would miss its updates and the count would fall short of 2.
    auto& bad = world.CreateObject("bad").AddComponent<Probe>();
    bad.OnUpdate = [] { throw std::runtime_error("boom"); };
    world.CreateObject("good").AddComponent<Probe>(&j, "good");
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_EQ(j.Count("good.Update"), 2);
}

TEST(Lifecycle, ReparentingUnderInactiveParentDisables) {
    Journal j;  // outlives the world, whose teardown still writes to it
    World world;
    GameObject& hidden = world.CreateObject("hidden");
    hidden.SetActive(false);
    GameObject& o = world.CreateObject("o");
    o.AddComponent<Probe>(&j, "o");
    // The object's own flag is not touched; moving it under an inactive parent is enough to run
    // OnDisable within the call, with no Step needed.
    o.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_TRUE(j.Has("o.OnDisable"));
    EXPECT_FALSE(o.ActiveInHierarchy());
}

}  // namespace
}  // namespace aha

namespace aha {
namespace {

TEST(Lifecycle, AttachAllLinksEveryTreeBeforeTheFirstAwake) {
    test::Journal j;
    World world;
    std::vector<std::unique_ptr<GameObject>> trees;
    trees.push_back(world.CreateDetached("first"));
    trees.push_back(world.CreateDetached("second"));
    bool sawSecond = false;
    auto& probe = trees[0]->AddComponent<test::Probe>(&j, "first");
    // Runs during the first tree's Awake, before the second tree has run any hook. Finding
    // "second" by name at that point shows that all trees are linked in before the first hook
    // runs.
    probe.OnAwake = [&] { sawSecond = world.Find("second") != nullptr; };
    trees[1]->AddComponent<test::Probe>(&j, "second");
    auto roots = world.AttachAll(std::move(trees));
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_TRUE(sawSecond);
    EXPECT_LT(j.IndexOf("first.OnEnable"), j.IndexOf("second.Awake")) << "tree by tree, in order";
}

}  // namespace
}  // namespace aha
