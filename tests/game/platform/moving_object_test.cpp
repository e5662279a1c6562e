/*
 * Steps a bare World at a fixed 60 frames a second and checks where a MovingObject puts the rect
 * transform it drives, and how many tweens it keeps alive. MoverRig builds one arrow by hand and
 * lets a test change its settings before the component first enables, because enabling is what
 * places the element and starts the motion. The tests follow the loop over several round trips,
 * switch the component and its object off and on, and feed in settings that cannot work. The last
 * one takes the same component through the JSON template loader instead of the rig.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template_loader.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"
#include "game/platform/draw_hint.h"
#include "game/platform/moving_object.h"
#include "game/platform/platform_components.h"
#include "tests/engine/assets/temp_assets.h"

namespace aha::game {
namespace {

// With this step 60 frames make one second, so a frame count divided by 60 is the time the motion
// has run.
constexpr float kDt = 1.0f / 60;

// An arrow that slides from anchored (100, 50) to local (300, 50) in one second and back. Its
// parent is not a rect, so its local position equals its anchored position.
struct MoverRig {
    // Declared first because Install needs it, and it owns the arrow once attached, so the two raw
    // pointers below are good only while the rig lives.
    World world;
    tween::TweenManager& tweens = tween::TweenManager::Install(world);
    GameObject* arrow = nullptr;
    MovingObject* mover = nullptr;

    // `adjust` changes the settings before the arrow enters the scene and first enables.
    explicit MoverRig(void (*adjust)(World&, MovingObject&) = nullptr) {
        auto obj = world.CreateDetached("Arrow");
        obj->GetTransform().MakeRect();
        // Neither pos1 nor pos2, so an x of -40 later proves that the mover never wrote a
        // position, and 100 that it did.
        obj->GetTransform().SetAnchoredPosition({-40, -40});
        mover = &obj->AddComponent<MovingObject>();
        mover->trans = Handle<Transform>(&obj->GetTransform());
        mover->time = 1;
        mover->pos1 = {100, 50, 0};
        mover->pos2 = {300, 50, 0};
        if (adjust) adjust(world, *mover);
        arrow = &world.Attach(std::move(obj));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    float X() const { return arrow->GetTransform().AnchoredPosition().x; }
};

TEST(MovingObject, SlidesToPos2AndBackForeverLinearly) {
    MoverRig rig;
    EXPECT_FLOAT_EQ(rig.X(), 100) << "enabling puts the element on pos1 at once";
    struct Mark {
        int frame;  // frames since the enable
        // One round trip takes 120 frames. Frame 90 is 30 frames into the way back, 300 - 200 * 30
        // / 60 = 200, and frame 480 ends the fourth trip at 100.
        float x;
    } marks[] = {{15, 150}, {30, 200}, {60, 300}, {90, 200}, {120, 100}, {150, 200}, {480, 100}};
    int stepped = 0;
    for (const Mark& m : marks) {
        // Marks count from the enable, so only the difference is stepped (15, 15, 30 and so on);
        // they must stay in ascending order.
        rig.Frames(m.frame - stepped);
        stepped = m.frame;
        EXPECT_NEAR(rig.X(), m.x, 0.05f) << "frame " << m.frame;
        EXPECT_NEAR(rig.arrow->GetTransform().AnchoredPosition().y, 50, 1e-4f);
    }
    EXPECT_EQ(rig.tweens.ActiveCount(), 1);
}

TEST(MovingObject, ReenablingRestartsFromPos1WithOneMotion) {
    MoverRig rig;
    rig.Frames(45);
    // Three quarters of the way out, 100 + 200 * 0.75, so a restart from pos1 cannot be mistaken
    // for a motion that simply went on.
    ASSERT_NEAR(rig.X(), 250, 0.05f);
    struct Toggle {
        const char* how;
        void (*run)(MoverRig&);
    } toggles[] = {
        {"component",
         [](MoverRig& r) {
             r.mover->SetEnabled(false);
             r.mover->SetEnabled(true);
         }},
        {"object",
         [](MoverRig& r) {
             r.arrow->SetActive(false);
             r.arrow->SetActive(true);
         }},
    };
    for (const Toggle& t : toggles) {
        // Toggled twice with no frame between, so a motion left behind by either disable would
        // push the count above one.
        t.run(rig);
        t.run(rig);
        EXPECT_FLOAT_EQ(rig.X(), 100) << t.how;
        EXPECT_EQ(rig.tweens.ActiveCount(), 1) << t.how << ": one motion, not one per enable";
        rig.Frames(30);
        EXPECT_NEAR(rig.X(), 200, 0.05f) << t.how << ": the new motion starts from pos1";
    }
}

TEST(MovingObject, BadSettingsLeaveTheElementStillAndSayWhy) {
    struct Case {
        const char* what;
        void (*spoil)(World&, MovingObject&);
        const char* line;
        // Without a usable rect the arrow keeps the -40 it was built with; with a zero time it is
        // still placed on pos1, at 100.
        float stays;  // the arrow's x, never moved by a tween
    } cases[] = {
        {"no trans", [](World&, MovingObject& m) { m.trans = {}; },
         "MovingObject 'Arrow': trans is not set; nothing moves", -40},
        {"plain transform",
         [](World& w, MovingObject& m) {
             m.trans = Handle<Transform>(&w.CreateObject("Plain").GetTransform());
         },
         "MovingObject 'Arrow': trans 'Plain' has no rect transform; nothing moves", -40},
        {"zero time", [](World&, MovingObject& m) { m.time = 0; },
         "MovingObject 'Arrow': time 0.000000 is not a positive number of seconds; the element "
         "stays at pos1",
         100},
    };
    for (const Case& c : cases) {
        // Capturing starts before the rig exists, since the arrow already enables inside the rig's
        // constructor.
        LogCapture log;
        MoverRig rig(c.spoil);
        rig.Frames(30);
        EXPECT_TRUE(log.Has(LogLevel::Error, c.line)) << c.what;
        EXPECT_EQ(rig.tweens.ActiveCount(), 0) << c.what;
        EXPECT_FLOAT_EQ(rig.X(), c.stays) << c.what;
    }
}

TEST(MovingObject, AResourceCarryingItMovesAndDrawHintLoads) {
    test::TempAssets assets;
    assets.Write("UI/Arrow.json", R"({
  "objects": [{
    "id": "arrow", "name": "Arrow", "rect": { "anchoredPosition": [0, 0] },
    "components": [
      { "type": "MovingObject",
        "fields": { "trans": { "ref": "arrow" }, "time": 0.5, "pos1": [10, 20, 0], "pos2": [30, 20, 0] } },
      { "type": "DrawHint" }
    ]
  }]
})");
    ComponentRegistry registry;
    RegisterPlatformComponents(registry);
    Resources resources(assets.Root().string());
    TemplateLoader loader(registry, resources);
    World world;
    tween::TweenManager::Install(world);
    LogCapture log;
    GameObject* arrow = loader.Instantiate(world, "UI/Arrow");
    ASSERT_NE(arrow, nullptr);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().Text;
    EXPECT_NE(arrow->GetComponent<DrawHint>(), nullptr);
    MovingObject* mover = arrow->GetComponent<MovingObject>();
    ASSERT_NE(mover, nullptr);
    // The ref in the JSON holds the object's id, "arrow", and resolves to the transform of the
    // object that carries the component.
    EXPECT_EQ(mover->trans.Get(), &arrow->GetTransform());
    EXPECT_FLOAT_EQ(mover->time, 0.5f);
    EXPECT_EQ(arrow->GetTransform().AnchoredPosition(), (Vec2{10, 20}));
    // 15 frames are 0.25 of the 0.5 seconds, so x is halfway from 10 to 30.
    for (int i = 0; i < 15; ++i) world.Step(kDt);
    EXPECT_NEAR(arrow->GetTransform().AnchoredPosition().x, 20, 0.05f);
}

}  // namespace
}  // namespace aha::game
