// What every zone kind takes from the shared base: the on state, the colliders switched with it,
// the hint's rule on turning on and off, and the pointer the dispatcher feeds it.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/layers.h"
#include "game/zones/draw_path_zone_controller.h"
#include "game/zones/draw_zone_controller.h"
#include "game/zones/erase_zone_controller.h"
#include "game/zones/fall_zone_controller.h"
#include "game/zones/move_zone_controller.h"
#include "game/zones/scan_zone_controller.h"
#include "tests/game/game_rig.h"

namespace aha::game::testing {
namespace {

// A bare zone object: the kind's component, a hidden Hint, and two "Zone" colliders on direct
// children, of which the first is the one a stroke kind names as its CheckZone.
struct BareZone {
    World world;
    GameObject& object = world.CreateObject("Zone");
    GameObject& hint = world.CreateObject("Hint", &object);
    physics::BoxCollider2D& named = TouchChild("Touch");
    physics::BoxCollider2D& other = TouchChild("Other");
    ZoneController* zone = nullptr;

    physics::BoxCollider2D& TouchChild(const char* name) {
        GameObject& child = world.CreateObject(name, &object);
        child.Layer = physics::kZoneLayer;
        return child.AddComponent<physics::BoxCollider2D>(Vec2{1, 1});
    }
};

template <class Kind>
ZoneController& Add(BareZone& bare, bool namesCheckZone) {
    Kind& kind = bare.object.AddComponent<Kind>();
    if (namesCheckZone) kind.CheckZone = Handle<physics::Collider2D>(&bare.named);
    return kind;
}

TEST(ZoneController, EveryKindSwitchesItsTouchAreaAndHintByItsOwnRule) {
    struct Case {
        const char* kind;
        std::function<ZoneController&(BareZone&)> add;
        bool namesCheckZone;  // only CheckZone is switched; otherwise every "Zone" child
        bool hintFollows;     // turning on and off switches the hint
    } cases[] = {{"draw", [](BareZone & b) -> auto& {return Add<DrawZoneController>(b, true);
}
, true, true
}  // namespace
, {"draw path", [](BareZone& b) -> auto& {return Add<DrawPathZoneController>(b, true);
}  // namespace aha::game::testing
, true, true
}
, {"erase", [](BareZone& b) -> auto& {return Add<EraseZoneController>(b, true);
}
, true, true
}
, {"move", [](BareZone& b) -> auto& {return Add<MoveZoneController>(b, false);
}
, false, true
}
, {"scan", [](BareZone& b) -> auto& {return Add<ScanZoneController>(b, false);
}
, false, false
}
, {"fall", [](BareZone& b) -> auto& {return Add<FallZoneController>(b, false);
}
, false, false
}
,
}
;
log::SetStderrEnabled(false);  // the bare templates lack what the kinds check for
for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    BareZone bare;
    bare.hint.SetActive(false);
    ZoneController& zone = c.add(bare);
    zone.Hint = Handle<GameObject>(&bare.hint);
    EXPECT_FALSE(zone.IsOn()) << "a zone is off until the level turns it on";

    zone.TurnOnZone(true);
    EXPECT_TRUE(zone.IsOn());
    EXPECT_EQ(bare.hint.ActiveSelf(), c.hintFollows) << "turned on with the hint asked for";
    EXPECT_TRUE(bare.named.Enabled());

    zone.TurnOffZone();
    EXPECT_FALSE(zone.IsOn());
    EXPECT_FALSE(bare.named.Enabled());
    EXPECT_EQ(bare.other.Enabled(), c.namesCheckZone)
        << "a kind that names its touch area leaves other \"Zone\" colliders alone";
    EXPECT_FALSE(bare.hint.ActiveSelf()) << "the hint shown on turn-on";

    zone.TurnOnHint();  // the level asks for it
    zone.TurnOnZone(false);
    EXPECT_EQ(bare.hint.ActiveSelf(), !c.hintFollows) << "turned on without the hint";
    EXPECT_TRUE(bare.other.Enabled());
    zone.TurnOnHint();
    zone.TurnOffZone();
    EXPECT_EQ(bare.hint.ActiveSelf(), !c.hintFollows) << "turned off with the hint shown";
}
log::SetStderrEnabled(true);
}

TEST(ZoneController, ZoneReadsThePointerTheDispatcherClassifiedForTheFrame) {
    GameRig rig;
    rig.CreateLevel(4);  // one draw zone, touch area above y -3.125
    rig.Frames(1);
    ZoneController& zone = rig.Zone(0);
    auto expectFed = [&zone](PointerPhase phase, Vec2 at) {
        EXPECT_EQ(zone.Pointer().Phase, phase);
        EXPECT_NEAR(zone.Pointer().WorldPoint.x, at.x, 1e-3f);
        EXPECT_NEAR(zone.Pointer().WorldPoint.y, at.y, 1e-3f);
        EXPECT_EQ(zone.Pointer().WorldPoint.z, 0.0f);
        EXPECT_FALSE(zone.Pointer().OverUserInterface);
    };
    rig.Press({-1, 0});
    expectFed(PointerPhase::Press, {-1, 0});
    rig.MoveTo({1, 0});
    expectFed(PointerPhase::Held, {1, 0});
    rig.MoveTo({1, -4});  // outside every touch area: the zone is not fed
    expectFed(PointerPhase::Held, {1, 0});
    rig.Release();
    expectFed(PointerPhase::Release, {1, -4});
}

}  // namespace
}  // namespace aha::game::testing
