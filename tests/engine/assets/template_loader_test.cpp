/*
 * Tests the loader that builds object trees from JSON templates, mostly using fixture files on
 * disk. A template path goes through Resources to a parsed document, the loader creates objects
 * and looks up component kinds in the registry, and references between ids become handles. The
 * tests then check field values, nesting and overrides, the moment at which hooks run, and what a
 * failed load leaves behind. Hook order is read from a static list of lines in HookRecorder, which
 * the fixture clears around each test.
 */
#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template_loader.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "test_components.h"

namespace aha {
namespace {

using test::CountObjects;
using test::Everything;
using test::HookRecorder;
using test::RoundZone;
using test::SquareZone;
using test::Zone;

constexpr float kDt = 1.0f / 60.0f;

// Member order matters: the loader is built from the registry and the resources, so both must be
// declared before it, which also means they are destroyed after it. The registry is still empty at
// that moment and is filled in the constructor body, so the loader has to see types registered
// later.
class Templates : public ::testing::Test {
protected:
    Templates()
        : resources(std::string(AHA_TEST_FIXTURES) + "/assets/root"), loader(registry, resources) {
        test::RegisterTestComponents(registry);
        // The list is static and outlives a test, so it is cleared here and again in the
        // destructor to keep lines from leaking into another test.
        HookRecorder::Lines().clear();
    }
    ~Templates() override { HookRecorder::Lines().clear(); }

    ComponentRegistry registry;
    Resources resources;
    TemplateLoader loader;
};

// Searches direct children only and returns the first match. A miss records a test failure and
// hands back the parent, since a reference must name something; the test then goes on, and later
// checks may fail as a result.
GameObject& ChildNamed(GameObject& parent, std::string_view name) {
    for (const auto& child : parent.Children()) {
        if (child->Name == name) return *child;
    }
    ADD_FAILURE() << "no child '" << name << "' under '" << parent.Name << "'";
    return parent;
}

TEST_F(Templates, RoundTripKeepsEveryFieldKindAndResolvesEveryReferenceForm) {
    World world;
    LogCapture log;
    GameObject* level = loader.Instantiate(world, "Levels/RoundTrip");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(log.Lines().empty());
    GameObject& zone0 = ChildNamed(*level, "Zone0");
    GameObject& zone1 = ChildNamed(*level, "Zone1");
    GameObject& marker = ChildNamed(*level, "marker");  // unnamed: called after its id

    // Both components sit on the root: the first has its fields filled in, the second mentions
    // only a few, to show the defaults.
    auto all = level->GetComponents<Everything>();
    ASSERT_EQ(all.size(), 2u);
    const Everything& e = *all[0];
    EXPECT_TRUE(e.Flag);
    EXPECT_EQ(e.Count, 42);
    EXPECT_FLOAT_EQ(e.Speed, 2.25f);
    EXPECT_EQ(e.Label, "Draw a line");
    EXPECT_EQ(e.Offset, (Vec2{3, -4}));
    EXPECT_EQ(e.Point, (Vec3{1, 2, 0})) << "[x, y] fills a Vec3 with z = 0";
    EXPECT_EQ(e.Tint, Color::Hex(0xFF800080u, true));
    EXPECT_EQ(e.Feeling, test::Mood::Sleepy);
    EXPECT_EQ(e.Target.Get(), &zone0);
    EXPECT_EQ(e.Anchor.Get(), &marker.GetTransform());
    EXPECT_EQ(e.MainZone.Get(), zone1.GetComponent<RoundZone>())
        << "derived kind into a base field";
    EXPECT_EQ(e.Round.Get(), zone1.GetComponent<RoundZone>());
    // Two Everything components share this object, so a lookup by type alone could stop at the
    // first one, which is `e` itself.
    EXPECT_EQ(e.Peer.Get(), all[1]) << "a component id names that very component";
    ASSERT_EQ(e.Zones.size(), 3u);
    EXPECT_EQ(e.Zones[0].Get(), zone0.GetComponent<SquareZone>());
    EXPECT_EQ(e.Zones[1].Get(), zone1.GetComponent<RoundZone>());
    // An empty reference keeps its place in the list, so the size stays 3.
    EXPECT_EQ(e.Zones[2].Get(), nullptr);
    EXPECT_EQ(e.Steps, (std::vector<int>{1, 2, 3})) << "a list replaces its default content";
    EXPECT_EQ(e.Path, (std::vector<Vec2>{{0, 0}, {1, 0.5f}}));
    // std::vector<bool> hands out proxies and not bool references, so it is a list kind that
    // generic element code can easily get wrong.
    EXPECT_EQ(e.Toggles, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(e.Names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(e.Palette,
              (std::vector<Color>{Color::Black(), {0, 1, 0, 1}, {0.25f, 0.5f, 0.75f, 0.5f}}));
    EXPECT_EQ(e.Home.At, (Vec2{5, 6}));
    EXPECT_EQ(e.Home.Weight, 3);
    EXPECT_EQ(e.Home.Marker.Get(), &marker);
    ASSERT_EQ(e.Spots.size(), 2u);
    EXPECT_EQ(e.Spots[0].At, (Vec2{1, 1}));
    EXPECT_EQ(e.Spots[0].Weight, 1) << "elements start from the record's defaults, not the list's";
    EXPECT_EQ(e.Spots[1].Weight, 9);
    EXPECT_EQ(e.Spots[1].Marker.Get(), level);

    const Everything& other = *all[1];
    EXPECT_FALSE(other.Enabled());
    EXPECT_EQ(other.Count, -1);
    EXPECT_EQ(other.Label, "default") << "fields not mentioned keep the component's defaults";
    // This is the default list. The first component ended with {1, 2, 3} and not {100, 1, 2, 3},
    // so a given list is not appended to it.
    EXPECT_EQ(other.Steps, (std::vector<int>{100}));

    EXPECT_EQ(level->Layer, 5);
    EXPECT_EQ(zone0.Layer, 8);
    EXPECT_EQ(zone1.Layer, 8) << "layer by name";
    EXPECT_FALSE(zone1.ActiveSelf());
    EXPECT_FLOAT_EQ(zone0.GetComponent<SquareZone>()->Radius, 0.5f);
    EXPECT_EQ(zone1.GetComponent<RoundZone>()->Sides, 6);
}

TEST_F(Templates, TransformsAndRectTransformsTakeWhatTheTemplateSays) {
    World world;
    GameObject* level = loader.Instantiate(world, "Levels/RoundTrip");
    ASSERT_NE(level, nullptr);
    const Transform& plain = ChildNamed(*level, "Zone0").GetTransform();
    EXPECT_FALSE(plain.IsRect());
    EXPECT_EQ(plain.LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(plain.LocalRotation(), 45);
    EXPECT_EQ(plain.LocalScale(), (Vec3{2, 3, 1})) << "[x, y] scale keeps z = 1";

    const Transform& root = level->GetTransform();
    ASSERT_TRUE(root.IsRect());
    EXPECT_EQ(root.AnchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(root.AnchorMax(), (Vec2{1, 1}));
    EXPECT_EQ(root.Pivot(), (Vec2{0.5f, 0.5f})) << "unmentioned rect keys keep their defaults";

    const Transform& rect = ChildNamed(*level, "marker").GetTransform();
    ASSERT_TRUE(rect.IsRect());
    EXPECT_EQ(rect.AnchorMin(), (Vec2{0, 1}));
    EXPECT_EQ(rect.AnchorMax(), (Vec2{0, 1}));
    EXPECT_EQ(rect.Pivot(), (Vec2{0, 1}));
    EXPECT_EQ(rect.AnchoredPosition(), (Vec2{10, -20}));
    EXPECT_EQ(rect.SizeDelta(), (Vec2{50, 60}));
    // The anchored position has only x and y, so depth is checked through the local position.
    EXPECT_FLOAT_EQ(rect.LocalPosition().z, -1);
    EXPECT_FLOAT_EQ(rect.LocalRotation(), 90);
    EXPECT_EQ(rect.LocalScale(), (Vec3{0.5f, 0.5f, 0.5f})) << "one number scales all axes";
}

TEST_F(Templates, NestedTemplatesKeepTheirOwnIdsAndTakeTheOutersOverrides) {
    World world;
    GameObject* level = loader.Instantiate(world, "Levels/RoundTrip");
    ASSERT_NE(level, nullptr);
    GameObject& zone0 = ChildNamed(*level, "Zone0");
    GameObject& badge = ChildNamed(*level, "Badge1");
    GameObject& badge2 = ChildNamed(*level, "Badge");  // no name override

    // Overrides: name, rect key, a field, a reference naming the outer file's id.
    EXPECT_EQ(badge.GetTransform().AnchoredPosition(), (Vec2{7, 8}));
    EXPECT_EQ(badge.GetTransform().SizeDelta(), (Vec2{64, 64})) << "the nested root keeps the rest";
    auto* inner = badge.GetComponent<Everything>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Label, "overridden");
    EXPECT_EQ(inner->Count, 5);
    // The override is written in the outer file, so its id is looked up there, while the Peer
    // below was resolved within the nested file.
    EXPECT_EQ(inner->Target.Get(), &zone0);
    EXPECT_EQ(inner->Peer.Get(), inner) << "'level' inside the nested file is its own root";
    EXPECT_NE(badge.GetComponent<SquareZone>(), nullptr) << "extra components are appended";
    ASSERT_EQ(badge.ChildCount(), 2);
    EXPECT_EQ(badge.Child(0)->Name, "Icon");
    // The nested template's own child comes first and the child added by the outer file follows
    // it.
    EXPECT_EQ(badge.Child(1)->Name, "Extra");

    EXPECT_TRUE(badge.ActiveSelf());
    EXPECT_FALSE(badge2.ActiveSelf()) << "active and layer override the nested root's";
    EXPECT_EQ(badge2.Layer, 4);

    // The second instance resolves its ids to its own objects.
    auto* second = badge2.GetComponent<Everything>();
    ASSERT_NE(second, nullptr);
    // The nested file's own label is back, so the "overridden" given to the first instance did not
    // alter the shared template.
    EXPECT_EQ(second->Label, "badge");
    ASSERT_EQ(badge2.ChildCount(), 1);
    // Without an override, Target leads to this instance's own child, whereas the first instance
    // was redirected to Zone0.
    EXPECT_EQ(second->Target.Get(), badge2.Child(0));
    EXPECT_EQ(second->Peer.Get(), second);
}

TEST_F(Templates, InstantiateRunsAwakeAndOnEnableForTheWholeTreeAndStartNextFrame) {
    World world;
    GameObject* root = loader.Instantiate(world, "Levels/Hooks");
    ASSERT_NE(root, nullptr);
    auto& lines = HookRecorder::Lines();
    // Each object gets Awake and then OnEnable before the walk moves on to the next one. Switched
    // has Awake without OnEnable because its component is disabled, and Sleeping is absent because
    // its object is inactive.
    EXPECT_EQ(lines, (std::vector<std::string>{"Root.Awake", "Root.OnEnable", "Child.Awake",
                                               "Child.OnEnable", "Switched.Awake", "Nested.Awake",
                                               "Nested.OnEnable"}))
        << "hierarchy order, inside the call; inactive objects wait; a disabled component wakes";
    lines.clear();
    world.Step(kDt);
    // All Start calls come before the first Update, and Switched gets neither.
    EXPECT_EQ(lines, (std::vector<std::string>{"Root.Start", "Child.Start", "Nested.Start",
                                               "Root.Update", "Child.Update", "Nested.Update"}));
    lines.clear();
    ChildNamed(*root, "Sleeping").SetActive(true);
    // The hooks run inside SetActive itself, as no Step happens in between.
    EXPECT_EQ(lines, (std::vector<std::string>{"Sleeping.Awake", "Sleeping.OnEnable"}));
}

TEST_F(Templates, InstantiateUnderAParentPlacesTheRootLastAmongItsChildren) {
    World world;
    GameObject& parent = world.CreateObject("Parent");
    world.CreateObject("Before", &parent);
    GameObject* root = loader.Instantiate(world, "UI/Recorder", &parent);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), &parent);
    EXPECT_EQ(parent.Child(1), root);
    // Parent is the only root. "Before" holds child index 0, so the instance took index 1 and was
    // not also listed as a root.
    EXPECT_EQ(world.Roots().size(), 1u);
    EXPECT_EQ(HookRecorder::Lines(),
              (std::vector<std::string>{"Recorder.Awake", "Recorder.OnEnable"}));
}

TEST_F(Templates, InstantiateUnderAnInactiveParentRunsNoHookUntilItIsActivated) {
    World world;
    GameObject& parent = world.CreateObject("Parent");
    parent.SetActive(false);
    // The load still succeeds and returns the object; only its hooks are held back.
    ASSERT_NE(loader.Instantiate(world, "UI/Recorder", &parent), nullptr);
    EXPECT_TRUE(HookRecorder::Lines().empty());
    parent.SetActive(true);
    EXPECT_EQ(HookRecorder::Lines(),
              (std::vector<std::string>{"Recorder.Awake", "Recorder.OnEnable"}));
}

TEST_F(Templates, InstantiateUnderADetachedTreeOnlyLinksUntilThatTreeIsAttached) {
    World world;
    auto tree = world.CreateDetached("Tree");
    GameObject* root = loader.Instantiate(world, "UI/Recorder", tree.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), tree.get());
    EXPECT_TRUE(HookRecorder::Lines().empty());
    // Until this call the unique_ptr owns the tree and the new instance within it. Moving it into
    // the world is what sets off the hooks.
    world.Attach(std::move(tree));
    EXPECT_EQ(HookRecorder::Lines(),
              (std::vector<std::string>{"Recorder.Awake", "Recorder.OnEnable"}));
}

TEST_F(Templates, TheFreeInstantiateUsesTheWorldsLoaderService) {
    World world;
    LogCapture log;
    // Without the service the call logs and returns null, so callers have to check the result.
    EXPECT_EQ(Instantiate(world, "UI/Recorder"), nullptr);
    EXPECT_TRUE(log.Contains("no TemplateLoader service"));
    // The world owns this second loader, which works on the fixture's registry and resources.
    // Those outlive it, because the world is local to the test body.
    world.SetService(std::make_unique<TemplateLoader>(registry, resources));
    GameObject* root = Instantiate(world, "UI/Recorder");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name, "Recorder");
}

TEST_F(Templates, LoadSceneReplacesTheSceneButKeepsSurvivorsAndResolvesAcrossRoots) {
    World world;
    GameObject& old = world.CreateObject("Old");
    GameObject& keeper = world.CreateObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    // Taken before the load because the scene change destroys the object and leaves the reference
    // `old` dangling; the handle can still be asked and turns false.
    Handle<GameObject> oldHandle(old);

    SceneResult scene = loader.LoadScene(world, "Scenes/TwoRoots");
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene.Roots.size(), 2u);
    EXPECT_FALSE(oldHandle);
    ASSERT_EQ(world.Roots().size(), 3u);
    // The survivor keeps its place at the front and the new roots follow in file order.
    EXPECT_EQ(world.Roots()[0]->Name, "Keeper");
    EXPECT_EQ(scene.Roots[0]->Name, "First");
    EXPECT_EQ(scene.Roots[1]->Name, "Second");
    EXPECT_EQ(scene.Roots[1]->GetComponent<Everything>()->Target.Get(), scene.Roots[0]);

    SceneResult additive = loader.LoadScene(world, "Scenes/TwoRoots", SceneLoadMode::Additive);
    ASSERT_TRUE(additive);
    // Keeper and the first two roots make 3, and the additive load puts 2 more beside them.
    EXPECT_EQ(world.Roots().size(), 5u);
}

TEST_F(Templates, AnEmptySceneLoadsAndAnInstanceNeedsExactlyOneRoot) {
    World world;
    LogCapture log;
    SceneResult empty = loader.LoadScene(world, "Scenes/Empty");
    // Success is separate from the number of roots: an empty scene converts to true although its
    // list is empty.
    EXPECT_TRUE(empty);
    EXPECT_TRUE(empty.Roots.empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(loader.Instantiate(world, "Scenes/TwoRoots"), nullptr);
    // The message gives the file, then the place inside the document, then the problem, so this
    // text changes along with the loader's wording.
    EXPECT_TRUE(
        log.Has(LogLevel::Error,
                "Scenes/TwoRoots.json: /objects: an instanced template has exactly one root "
                "object, found 2 (a scene may have several: load it with LoadScene)"));
    // The same file passes when checked as a scene, so the one-root rule belongs to the use and
    // not to the file.
    EXPECT_TRUE(loader.Validate("Scenes/TwoRoots", TemplateUse::Scene).empty());
}

TEST_F(Templates, ABrokenSceneLeavesTheCurrentSceneInPlace) {
    World world;
    world.CreateObject("Current");
    LogCapture log;
    SceneResult scene = loader.LoadScene(world, "Scenes/Missing");
    EXPECT_FALSE(scene);
    // The load must be known to work before old objects are removed; clearing first would leave an
    // empty world here.
    ASSERT_EQ(world.Roots().size(), 1u);
    EXPECT_EQ(world.Roots()[0]->Name, "Current");
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(Templates, ValidateTouchesNoWorldAndFindsNothingInGoodTemplates) {
    for (const char* path : {"Levels/RoundTrip", "Levels/Hooks", "UI/Badge", "UI/Recorder"}) {
        // No world is passed in, only the registry for component kinds and the resources for
        // files.
        std::vector<TemplateProblem> problems = ValidateTemplate(path, registry, resources);
        EXPECT_TRUE(problems.empty())
            << path << ": " << (problems.empty() ? "" : problems[0].Text());
    }
    EXPECT_TRUE(HookRecorder::Lines().empty()) << "a trial build runs no hook";
}

TEST_F(Templates, InstancesOfOneCachedTemplateAreIndependent) {
    World world;
    GameObject* a = loader.Instantiate(world, "UI/Badge");
    GameObject* b = loader.Instantiate(world, "UI/Badge");
    ASSERT_TRUE(a && b);
    // Both instances came from one parsed document, so the checks below show that a change to one
    // object does not reach back into it.
    EXPECT_EQ(resources.CachedFiles(), 1u);
    a->GetComponent<Everything>()->Label = "changed";
    EXPECT_EQ(b->GetComponent<Everything>()->Label, "badge");
    EXPECT_EQ(b->GetComponent<Everything>()->Target.Get(), b->Child(0));
    // Each instance is a root with one child, so two of them make 4 objects.
    EXPECT_EQ(CountObjects(world), 4);
}

}  // namespace
}  // namespace aha
