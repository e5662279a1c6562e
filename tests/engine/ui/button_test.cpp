/*
 * Drives buttons through a UI scene with simulated presses, moves, releases and taps, and checks
 * who gets the click, when it fires, which tint shows and how the listener list behaves while it
 * is being called. A typical test hooks a counter to OnClick, aims with a screen point worked out
 * from an object's rect and compares the count after a gesture. Counters run on through a test, so
 * an expected value is the total so far, not the result of the last gesture.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace aha::ui {
namespace {

using test::UiScene;

// The pointers refer to an object in the scene and its components, so a rig is usable only while
// that object exists. Listeners capture the rig by reference to raise Clicks; they are attached
// after MakeButton has returned, because the rig has to stay at one address for as long as they
// can run.
struct ButtonRig {
    GameObject* Object;
    Button* Control;
    Image* Graphic;
    int Clicks = 0;
};

ButtonRig MakeButton(UiScene& scene, const char* name, const RectLayout& def) {
    ButtonRig rig;
    rig.Object = &scene.Rect(name, def);
    rig.Graphic = &rig.Object->AddComponent<Image>();
    rig.Control = &rig.Object->AddComponent<Button>();
    return rig;
}

TEST(Button, ClickGoesToTheTopmostOfTwoOverlappingButtons) {
    UiScene scene;
    ButtonRig below =
        MakeButton(scene, "below", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}});
    ButtonRig above = MakeButton(scene, "above",
                                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {300, 300}});
    // below spans x -150..150 and above, shifted by 100, spans -50..250, so they share -50..150.
    // The point 0 is in that strip and -120 is left of it; both are given in the local units of
    // below.
    below.Control->OnClick.AddListener([&] { ++below.Clicks; });
    above.Control->OnClick.AddListener([&] { ++above.Clicks; });

    scene.Tap(scene.ScreenPoint(*below.Object, {0, 0}));  // in the overlap
    EXPECT_EQ(above.Clicks, 1);
    EXPECT_EQ(below.Clicks, 0);

    scene.Tap(scene.ScreenPoint(*below.Object, {-120, 0}));  // only the lower one is there
    EXPECT_EQ(above.Clicks, 1);
    EXPECT_EQ(below.Clicks, 1);
}

TEST(Button, ClickFiresOnReleaseOverTheSameButtonOnly) {
    UiScene scene;
    ButtonRig a =
        MakeButton(scene, "a", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, 0}, {200, 200}});
    ButtonRig b =
        MakeButton(scene, "b", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 0}, {200, 200}});
    a.Control->OnClick.AddListener([&] { ++a.Clicks; });
    b.Control->OnClick.AddListener([&] { ++b.Clicks; });

    scene.Press(scene.Centre(*a.Object));
    EXPECT_EQ(a.Clicks, 0) << "the press alone is not a click";
    scene.Release(scene.Centre(*a.Object));
    EXPECT_EQ(a.Clicks, 1);

    // Pressed on a, released on b: neither clicks.
    scene.Press(scene.Centre(*a.Object));
    scene.Move(scene.Centre(*b.Object));
    scene.Release(scene.Centre(*b.Object));
    EXPECT_EQ(a.Clicks, 1);
    EXPECT_EQ(b.Clicks, 0);

    // Pressed on a, dragged off and back, released on a: a click.
    scene.Press(scene.Centre(*a.Object));
    scene.Move(scene.Centre(*a.Object) + Vec2{0, 500});
    scene.Move(scene.Centre(*a.Object));
    scene.Release(scene.Centre(*a.Object));
    EXPECT_EQ(a.Clicks, 2);

    // Pressed on empty space, released on a: nothing.
    scene.Press(scene.Centre(*a.Object) + Vec2{0, 500});
    scene.Release(scene.Centre(*a.Object));
    EXPECT_EQ(a.Clicks, 2);
}

TEST(Button, ChildGraphicsCountAsTheButton) {
    UiScene scene;
    GameObject& holder =
        scene.Rect("holder", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 150}});
    Button& button = holder.AddComponent<Button>();  // no graphic of its own
    // Anchors 0..1 with a zero size stretch the label over the whole 400 × 150 holder. Its text is
    // the only graphic there, so the click has to come from a hit on the child that is passed up
    // to the parent's button.
    GameObject& label =
        scene.Rect("label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &holder);
    label.AddComponent<Text>().Value = "OK";
    int clicks = 0;
    button.OnClick.AddListener([&] { ++clicks; });
    scene.Tap(scene.Centre(label));
    EXPECT_EQ(clicks, 1);
}

TEST(Button, NotInteractableSwallowsThePressWithoutClicking) {
    UiScene scene;
    ButtonRig parent =
        MakeButton(scene, "parent", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600}});
    ButtonRig child = MakeButton(scene, "child", {});
    // Once it is a child, the button behind is also its ancestor, so a press passed on either to
    // the next hit or up the hierarchy would raise the parent's count.
    child.Object->GetTransform().SetParent(&parent.Object->GetTransform(), false);
    parent.Control->OnClick.AddListener([&] { ++parent.Clicks; });
    child.Control->OnClick.AddListener([&] { ++child.Clicks; });
    child.Control->Interactable = false;
    scene.Tap(scene.Centre(*child.Object));
    EXPECT_EQ(child.Clicks, 0);
    EXPECT_EQ(parent.Clicks, 0) << "the event does not fall through to the button behind";
    child.Control->Interactable = true;
    scene.Tap(scene.Centre(*child.Object));
    EXPECT_EQ(child.Clicks, 1);
}

TEST(Button, TintShowsPressedOnlyWhileHeldOverIt) {
    UiScene scene;
    ButtonRig rig = MakeButton(scene, "b", {});
    Button& b = *rig.Control;
    b.PressedColor = {0.5f, 0.5f, 0.5f, 1};
    scene.Frame();
    EXPECT_EQ(rig.Graphic->Tint, b.NormalColor);
    scene.Press(scene.Centre(*rig.Object));
    EXPECT_TRUE(b.IsPressed());
    EXPECT_EQ(rig.Graphic->Tint, b.PressedColor);
    EXPECT_EQ(rig.Graphic->DrawColor().r, 0.5f);
    scene.Move(scene.Centre(*rig.Object) + Vec2{0, 400});
    EXPECT_FALSE(b.IsPressed());
    EXPECT_EQ(rig.Graphic->Tint, b.NormalColor);
    scene.Move(scene.Centre(*rig.Object));
    EXPECT_EQ(rig.Graphic->Tint, b.PressedColor);
    scene.Release(scene.Centre(*rig.Object));
    EXPECT_EQ(rig.Graphic->Tint, b.NormalColor);
    b.Interactable = false;
    // Interactable is a plain field here, so the new tint is looked for only after a frame has
    // run.
    scene.Frame();
    EXPECT_EQ(rig.Graphic->Tint, b.DisabledColor);
}

TEST(Button, ListenersCanBeRemovedAndMayRemoveThemselves) {
    UiScene scene;
    ButtonRig rig = MakeButton(scene, "b", {});
    std::vector<int> calls;
    ListenerId first = rig.Control->OnClick.AddListener([&] { calls.push_back(1); });
    rig.Control->OnClick.AddListener([&] {
        calls.push_back(2);
        rig.Control->OnClick.RemoveAllListeners();  // inside the call: the rest still runs
    });
    rig.Control->OnClick.AddListener([&] { calls.push_back(3); });
    scene.Tap(scene.Centre(*rig.Object));
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    scene.Tap(scene.Centre(*rig.Object));
    EXPECT_EQ(calls.size(), 3u);

    // These listeners join after the list was emptied. If ids were handed out afresh from the
    // start, the stale first could match one of them, and removing it would silently drop listener
    // 4.
    rig.Control->OnClick.AddListener([&] { calls.push_back(4); });
    ListenerId gone = rig.Control->OnClick.AddListener([&] { calls.push_back(5); });
    rig.Control->OnClick.RemoveListener(gone);
    rig.Control->OnClick.RemoveListener(first);  // an id already removed is ignored
    scene.Tap(scene.Centre(*rig.Object));
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Button, ListenerDestroyingTheButtonIsSafe) {
    UiScene scene;
    ButtonRig rig = MakeButton(scene, "b", {});
    rig.Control->OnClick.AddListener([&] { scene.world.Destroy(*rig.Object); });
    scene.Tap(scene.Centre(*rig.Object));
    scene.Frame();
    EXPECT_EQ(scene.world.Find("b"), nullptr);
    // A fixed point is used because rig.Object no longer points at an object in the world and
    // cannot be asked for its centre.
    scene.Tap({540, 960});
}

}  // namespace
}  // namespace aha::ui
