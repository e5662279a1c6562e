// The draw zone, played through the real input dispatcher on the one-zone fixture level
// (Levels/Level4, Parts/OneZoneLevel): pass area x -2.5..2.5, y -0.25..0.25 in world units,
// touch area up to y -3.125 below, a button of the scene over its top, and length bounds that
// clear a stroke longer than 2 and shorter than 4.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/event_system.h"
#include "tests/game/game_rig.h"

namespace aha::game::testing {
namespace {

struct Report {
    bool Cleared;
    int ZoneId;
};

// The one-zone level with its zone's reports captured instead of handed to the level, so that
// the zone stays on for every stroke of a table.
struct DrawRig {
    GameRig rig;
    std::shared_ptr<std::vector<Report>> reports = std::make_shared<std::vector<Report>>();

    DrawRig() {
        rig.CreateLevel(4);
        rig.Frames(1);
        auto out = reports;
        Zone().OnZoneEndCheck = [out](bool cleared, int id) { out->push_back({cleared, id}); };
    }
    DrawZoneController& Zone() { return rig.Zone(0); }
    // Lifts the finger and returns the stroke's report; exactly one is expected.
    Report ReleaseForReport() {
        size_t before = reports->size();
        rig.Release();
        EXPECT_EQ(reports->size(), before + 1) << "one report per stroke";
        return reports->size() == before + 1 ? reports->back() : Report{false, -1};
    }
    render::LineRenderer& Line() { return *rig.Gameplay().DrawLine; }
    std::vector<Vec3> Points() { return Line().Points; }
};

// The button of the fixture scene, inside the zone's touch area.
constexpr Vec2 kOnButton{0, 4.1f};
// Below the touch area: no "Zone" collider there.
constexpr Vec2 kOutsideTouch{0, -4};

TEST(DrawZone, StrokeIsClearedOnlyInsideThePassAreaAndStrictlyWithinTheLengthBounds) {
    struct Case {
        const char* what;
        std::vector<Vec2> stroke;
        bool cleared;
        const char* logLine;  // nullptr: a length without a short exact form
    } cases[] = {
        {"a tap", {{0, 0}}, false, "Line Long 0"},
        {"exactly 0.8 x MinLineLength", {{-1, 0}, {1, 0}}, false, "Line Long 2"},
        {"just over 0.8 x MinLineLength", {{-1, 0}, {1.03125f, 0}}, true, "Line Long 2.03125"},
        {"exactly MaxLineLength", {{-2, 0}, {2, 0}}, false, "Line Long 4"},
        {"just under MaxLineLength", {{-2, 0}, {1.96875f, 0}}, true, "Line Long 3.96875"},
        {"in bounds in several segments",
         {{-1.5f, 0}, {0, 0}, {0, 0.125f}, {1.5f, 0.125f}},
         true,
         "Line Long 3.125"},
        {"leaves the pass area and comes back", {{-1, 0}, {0, 0.5f}, {1, 0}}, false, nullptr},
        {"starts outside the pass area", {{-1, 0.5f}, {-1, 0}, {1.5f, 0}}, false, "Line Long 3"},
        {"ends outside the pass area", {{-1, 0}, {1, 0}, {1, 0.5f}}, false, "Line Long 2.5"},
    };
    DrawRig d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.reports->clear();
        d.rig.Log.Clear();
        d.rig.Stroke(c.stroke);
        ASSERT_EQ(d.reports->size(), 1u) << "one report per stroke";
        EXPECT_EQ(d.reports->front().Cleared, c.cleared);
        EXPECT_EQ(d.reports->front().ZoneId, 0);
        if (c.logLine) {
            EXPECT_TRUE(d.rig.Log.Has(c.logLine)) << c.logLine;
        }
        EXPECT_EQ(d.rig.Log.Count("resume tutorial"), 1);
        EXPECT_FALSE(d.Zone().Touched());
        EXPECT_EQ(d.Zone().LineLong(), 0) << "reset for the next stroke";
        EXPECT_EQ(d.Line().PositionCount(), 0) << "the shared line is emptied at the release";
    }
}

TEST(DrawZone, TapLeavesTwoEqualPointsAndNoLength) {
    DrawRig d;
    d.rig.Press({0.5f, 0});
    EXPECT_TRUE(d.Zone().Touched());
    EXPECT_EQ(d.Points(), (std::vector<Vec3>{{0.5f, 0, 0}, {0.5f, 0, 0}}));
    d.rig.Frames(10);  // held without moving
    EXPECT_EQ(d.Line().PositionCount(), 2);
    EXPECT_EQ(d.Zone().LineLong(), 0);
    EXPECT_FALSE(d.ReleaseForReport().Cleared) << "inside the pass area, but no length";
    EXPECT_TRUE(d.rig.Log.Has("Line Long 0"));
}

TEST(DrawZone, MovesBelowThePointToleranceAddNeitherPointNorLength) {
    DrawRig d;
    Vec2 start = d.rig.ToScreen({0, 0});
    d.rig.Press({0, 0});
    // Twenty steps of the smallest pixel move: together well under 1e-5 world units from the
    // line's last point, whose squared distance is what the tolerance compares.
    Vec2 px = start;
    for (int i = 0; i < 20; ++i) {
        px.x = std::nextafter(px.x, 1e9f);
        d.rig.MoveToScreen(px);
    }
    EXPECT_EQ(d.Line().PositionCount(), 2);
    EXPECT_EQ(d.Zone().LineLong(), 0);

    // Many one-pixel moves: each adds its point and its length.
    for (int i = 1; i <= 96; ++i) d.rig.MoveToScreen({start.x + static_cast<float>(i), start.y});
    EXPECT_EQ(d.Line().PositionCount(), 2 + 96);
    EXPECT_NEAR(d.Zone().LineLong(), 96.0f / 192.0f, 1e-4f) << "96 pixels are half a world unit";
    EXPECT_FALSE(d.ReleaseForReport().Cleared) << "half a unit is too short";
}

TEST(DrawZone, PressOnAButtonIsIgnoredAndItsReleaseReportsNothing) {
    DrawRig d;
    d.rig.Press(kOnButton);
    ASSERT_TRUE(ui::EventSystem::Get(d.rig.GetWorld())->IsPointerOverGameObject());
    EXPECT_EQ(d.rig.Player().CurrentZone(), &d.Zone())
        << "the button lies over the zone's touch area";
    EXPECT_FALSE(d.Zone().Touched());
    d.rig.MoveTo({-1.5f, 0});
    d.rig.MoveTo({1.5f, 0});
    EXPECT_EQ(d.Line().PositionCount(), 0);
    EXPECT_EQ(d.Zone().LineLong(), 0);
    d.rig.Release();
    EXPECT_TRUE(d.reports->empty());
    EXPECT_FALSE(d.rig.Log.Contains("Line Long"));

    d.rig.Stroke({{-1.5f, 0}, {1.5f, 0}});
    ASSERT_EQ(d.reports->size(), 1u) << "the zone was left ready for the next stroke";
    EXPECT_TRUE(d.reports->front().Cleared);
}

// While the finger is outside every touch area the dispatcher feeds the zone nothing; the
// first point back is joined to the last one fed by one straight segment.
TEST(DrawZone, ReturningFromOutsideTheTouchAreaAddsOneStraightSegment) {
    struct Case {
        const char* what;
        Vec2 back;     // where the finger comes back into the touch area
        float length;  // 1 before the detour + the straight segment from (-1, 0)
        bool cleared;
    } cases[] = {
        {"back inside the pass area", {1, 0}, 3, true},
        {"back outside the pass area", {1, 0.5f}, 1 + std::sqrt(4.25f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawRig d;
        d.rig.Press({-2, 0});
        d.rig.MoveTo({-1, 0});
        d.rig.MoveTo(kOutsideTouch);
        d.rig.MoveTo({2.5f, -4});
        d.rig.MoveTo({-2.5f, -4});
        EXPECT_EQ(d.Line().PositionCount(), 3) << "nothing added while outside";
        d.rig.MoveTo(c.back);
        EXPECT_EQ(d.Points(),
                  (std::vector<Vec3>{{-2, 0, 0}, {-2, 0, 0}, {-1, 0, 0}, Vec3(c.back)}));
        EXPECT_NEAR(d.Zone().LineLong(), c.length, 1e-5f);
        EXPECT_EQ(d.ReleaseForReport().Cleared, c.cleared);
    }
}

TEST(DrawZone, ReleaseOutsideTheTouchAreaIsStillReportedAndNotTested) {
    DrawRig d;
    d.rig.Press({-2, 0});
    d.rig.MoveTo({0.5f, 0});
    d.rig.MoveTo(kOutsideTouch);
    EXPECT_TRUE(d.ReleaseForReport().Cleared)
        << "the points outside were never fed, so never tested";
    EXPECT_TRUE(d.rig.Log.Has("Line Long 2.5"));
}

TEST(DrawZone, TurningOnAndOffSwitchesItsCollidersHintAndBackground) {
    DrawRig d;
    DrawZoneController& zone = d.Zone();
    GameObject& bg = d.rig.GetWorld().CreateObject("Bg");
    zone.Bg = Handle<GameObject>(&bg);
    auto passBoxes = [&] {
        return physics::PhysicsWorld::Of(d.rig.GetWorld())
            .OverlapPoint({0, 0}, physics::GetMask({"PassBox"}))
            .size();
    };
    struct Case {
        const char* what;
        int action;  // 0: TurnOnZone(false), 1: TurnOnZone(true), 2: TurnOffZone()
        bool on, hint;
    } cases[] = {
        {"off", 2, false, false},
        {"on with its hint", 1, true, true},
        {"off again", 2, false, false},
        {"on without its hint", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.rig.Log.Clear();
        if (c.action == 2) {
            zone.TurnOffZone();
        } else {
            zone.TurnOnZone(c.action == 1);
        }
        EXPECT_EQ(IsOn(zone), c.on);
        EXPECT_EQ(passBoxes(), c.on ? 1u : 0u) << "the pass area counts only while the zone is on";
        EXPECT_EQ(HintShown(zone), c.hint);
        EXPECT_EQ(bg.ActiveSelf(), c.on);
        EXPECT_EQ(d.rig.Log.Has("raycasDraw"), c.on);
    }

    zone.TurnOffZone();
    d.rig.Stroke({{-1.5f, 0}, {1.5f, 0}});
    EXPECT_TRUE(d.reports->empty()) << "an off zone is not found under the pointer";
    EXPECT_EQ(d.rig.Player().CurrentZone(), nullptr);
}

}  // namespace
}  // namespace aha::game::testing
