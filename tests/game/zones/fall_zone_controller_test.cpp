// The fall zone on the fixture levels of tests/fixtures/zones_fall, played through the real game
// with scripted pointer input.
//
// Level2 drops three items straight down the middle, one after another: Item1 (order 1) first,
// from 0 s; Item0 (order 0) from 0.5 s; Item2 (order 2) from 1 s; each fall takes 2 s. A bowl
// held at x = 0 has an item over its catching spot at about these times:
//     Item1 1.35–1.6 s, 3.35–3.6 s   Item0 1.85–2.1 s   Item2 2.35–2.6 s, 4.35–4.6 s
// Level3 spreads the falls over four starts, four targets and two rows of four bends.
// Level4 puts a draw zone before Level2's fall zone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/path_tweener.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "tests/game/zones/fall_rig.h"

namespace aha::game::test {
namespace {

constexpr Vec2 kBowlHome{0, -600};

::testing::AssertionResult Near(Vec2 got, Vec2 want, float tolerance = 0.5f) {
    float d = std::hypot(got.x - want.x, got.y - want.y);
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << got.x << ", " << got.y << "), expected ("
                                         << want.x << ", " << want.y << ")";
}

bool Active(GameObject* o) {
    return o && o->ActiveSelf();
}

std::string BowlSprite(FallRig& rig) {
    FallZoneController* zone = rig.Zone();
    return zone && zone->bowlImage ? zone->bowlImage->Sprite : std::string();
}

Vec2 BowlSize(FallRig& rig) {
    FallZoneController* zone = rig.Zone();
    return zone && zone->bowlImage ? zone->bowlImage->GetTransform().SizeDelta() : Vec2{};
}

// ---------------------------------------------------------------------------------------------
// Catching

TEST(FallZone, CatchesOnlyTheNextItemInOrderAndClearsWithTheLast) {
    LogCapture log;
    FallRig rig(2);
    ASSERT_TRUE(rig.Ok());
    FallZoneController* zone = rig.Zone();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(BowlSprite(rig), "Sprites/test_bowl_empty.svg");
    EXPECT_TRUE(Near(BowlSize(rig), {200, 100}));

    rig.Down(kBowlHome);
    rig.Until(1.75);
    // Item1 came first and fell through: it is not next in order.
    EXPECT_EQ(zone->CountCatched(), 0);
    EXPECT_EQ(zone->CurId(), 0);
    EXPECT_TRUE(Active(rig.Object("Item1")));
    EXPECT_LT(rig.At("Item1").y, -560.0f - 60.0f);

    rig.Until(2.2);
    EXPECT_EQ(zone->CountCatched(), 1);
    EXPECT_EQ(zone->CurId(), 1);
    EXPECT_FALSE(Active(rig.Object("Item0")));
    EXPECT_EQ(BowlSprite(rig), "Sprites/test_bowl_1.svg");
    EXPECT_TRUE(Near(BowlSize(rig), {200, 120}));

    rig.Until(2.8);  // Item2 passed: order 2 while order 1 is next
    EXPECT_EQ(zone->CountCatched(), 1);
    EXPECT_TRUE(Active(rig.Object("Item2")));

    rig.Until(3.8);
    // The caught item is hidden, not stopped: its falls go on unseen (its first ended at 2.5 s).
    EXPECT_FALSE(Active(rig.Object("Item0")));
    EXPECT_EQ(rig.Item("Item0")->FallsStarted(), 2);
    EXPECT_EQ(zone->CountCatched(), 2);
    EXPECT_EQ(zone->CurId(), 2);
    EXPECT_EQ(BowlSprite(rig), "Sprites/test_bowl_2.svg");
    EXPECT_TRUE(rig.reports.empty());

    rig.Until(4.8);
    EXPECT_EQ(zone->CountCatched(), 3);
    EXPECT_EQ(zone->CurId(), 3);
    EXPECT_EQ(BowlSprite(rig), "Sprites/test_bowl_3.svg");
    EXPECT_EQ(rig.reports, (std::vector<Report>{{true, 0}}));
    EXPECT_EQ(log.Count("passzone"), 3);
    EXPECT_EQ(rig.wins, 1);  // one zone, one step animation: the level is won
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.Level, LogLevel::Error) << line.Text;
}

TEST(FallZone, BowlFollowsTheFingerSidewaysAndKeepsItsHeight) {
    FallRig rig(2);
    ASSERT_TRUE(rig.Ok());
    rig.Down({300, -700});
    EXPECT_TRUE(Near(rig.BowlAt(), {300, -600}));
    EXPECT_TRUE(
        Near(rig.At("Bowl") + Vec2{0, 40}, WorldToCanvas(rig.Zone()->raycasPoint->Position())));
    rig.Move({-250, -300});
    EXPECT_TRUE(Near(rig.BowlAt(), {-250, -600}));
    rig.Up();
    EXPECT_TRUE(Near(rig.BowlAt(), {-250, -600}));
    // Off every touch area the dispatcher passes nothing on: the bowl waits where it was.
    rig.Down({100, -400});
    rig.Move({-400, 300});
    EXPECT_TRUE(Near(rig.BowlAt(), {100, -600}));
}

TEST(FallZone, HintShowsWhileTheFingerIsUpAndAZoneWithoutOneOnlyMovesTheBowl) {
    struct Case {
        const char* name;
        bool withHint;
    };
    for (Case c : {Case{"with a hint", true}, Case{"without a hint", false}}) {
        SCOPED_TRACE(c.name);
        FallRig rig(2);
        ASSERT_TRUE(rig.Ok());
        FallZoneController* zone = rig.Zone();
        GameObject* hint = rig.Object("Hint");
        ASSERT_NE(hint, nullptr);
        if (!c.withHint) zone->Hint = {};
        EXPECT_FALSE(zone->Touched());
        EXPECT_FALSE(hint->ActiveSelf());

        rig.Down({-200, -500});
        EXPECT_TRUE(zone->Touched());
        EXPECT_FALSE(hint->ActiveSelf());
        rig.Up();
        EXPECT_EQ(hint->ActiveSelf(), c.withHint);
        EXPECT_TRUE(zone->Touched());  // set by the first press and never cleared
        rig.Down({150, -500});
        EXPECT_FALSE(hint->ActiveSelf());
        rig.Up();
        EXPECT_EQ(hint->ActiveSelf(), c.withHint);

        EXPECT_TRUE(Near(rig.BowlAt(), {150, -600}));
        EXPECT_EQ(zone->CountCatched(), 0);
        EXPECT_EQ(zone->CurId(), 0);
        EXPECT_TRUE(Active(rig.Object("Bg")));
        for (const char* item : {"Item0", "Item1", "Item2"})
            EXPECT_TRUE(Active(rig.Object(item))) << item;
        EXPECT_TRUE(rig.reports.empty());
    }
}

TEST(FallZone, PressOnAButtonDoesNotStartTheZoneButLaterHeldFramesMoveTheBowl) {
    FallRig rig(2);
    ASSERT_TRUE(rig.Ok());
    FallZoneController* zone = rig.Zone();
    const Vec2 button{350, -850};

    rig.Down(button);
    rig.Move({-200, -600});
    EXPECT_FALSE(zone->Touched());
    EXPECT_TRUE(Near(rig.BowlAt(), kBowlHome));
    rig.Up();

    rig.Down({-300, -600});
    EXPECT_TRUE(Near(rig.BowlAt(), {-300, -600}));
    rig.Up();

    rig.Down(button);  // the press itself is the button's
    EXPECT_TRUE(Near(rig.BowlAt(), {-300, -600}));
    rig.Move(button + Vec2{0, -10});  // held: the bowl follows
    EXPECT_TRUE(Near(rig.BowlAt(), {350, -600}));
}

// ---------------------------------------------------------------------------------------------
// Falls

TEST(FallZone, FirstFallWaitsItsDelayAndLaterFallsFollowAtOnceBetweenTheSamePoints) {
    FallRig rig(3);
    ASSERT_TRUE(rig.Ok());
    FallItemController* slow = rig.Item("slow");  // delay 0.75 s, 1 s per fall
    ASSERT_NE(slow, nullptr);
    ASSERT_TRUE(slow->FallStart() && slow->FallTarget());
    Handle<Transform> start = slow->FallStart(), target = slow->FallTarget();
    Vec2 startAt = WorldToCanvas(start->Position()), targetAt = WorldToCanvas(target->Position());
    EXPECT_TRUE(Near(rig.At("slow"), startAt));

    rig.Until(0.7);
    EXPECT_TRUE(Near(rig.At("slow"), startAt));  // still waiting
    EXPECT_EQ(slow->FallsStarted(), 1);
    EXPECT_FLOAT_EQ(slow->timeDelay, 0.75f);
    rig.Until(0.9);
    EXPECT_FALSE(Near(rig.At("slow"), startAt, 5));

    std::set<std::pair<int, int>> bends;
    int falls = slow->FallsStarted();
    Vec2 before = rig.At("slow");
    while (rig.Now() < 5.9) {
        rig.Frames(1);
        if (slow->FallsStarted() != falls) {
            falls = slow->FallsStarted();
            // The last frame of a fall ends at the target; the next fall begins at the start.
            EXPECT_TRUE(Near(before, targetAt, 3)) << "fall " << falls;
            EXPECT_TRUE(Near(rig.At("slow"), startAt)) << "fall " << falls;
            EXPECT_EQ(slow->FallStart().Get(), start.Get());
            EXPECT_EQ(slow->FallTarget().Get(), target.Get());
            EXPECT_FLOAT_EQ(slow->timeDelay, 0.0f);
        }
        // The path of the fall in progress: start, a first-row bend, a second-row bend, target.
        auto path = std::dynamic_pointer_cast<tween::PathTweener>(slow->ItemTween().Get());
        if (path && path->GetPath().Waypoints().size() == 4) {
            const auto& w = path->GetPath().Waypoints();
            Vec2 b1 = WorldToCanvas(w[1]), b2 = WorldToCanvas(w[2]);
            EXPECT_NEAR(b1.y, 500, 0.5);
            EXPECT_NEAR(b2.y, -300, 0.5);
            bends.insert(
                {static_cast<int>(std::lround(b1.x)), static_cast<int>(std::lround(b2.x))});
        }
        before = rig.At("slow");
    }
    // 0.75 s of delay, then one fall a second: falls begin at 0.75, 1.75, ... 5.75 s.
    EXPECT_EQ(slow->FallsStarted(), 6);
    EXPECT_GT(bends.size(), 1u);  // every fall draws its bends afresh
    for (auto [x1, x2] : bends) {
        EXPECT_TRUE(x1 == -405 || x1 == -135 || x1 == 135 || x1 == 405) << x1;
        EXPECT_TRUE(x2 == -405 || x2 == -135 || x2 == 135 || x2 == 405) << x2;
    }
}

TEST(FallZone, StartsTargetsAndBendsComeFromTheirFirstEntriesOnly) {
    FallRig rig(3);
    ASSERT_TRUE(rig.Ok());
    FallZoneController* zone = rig.Zone();
    FallItemController* quick = rig.Item("quick");  // no delay: its path starts in the next frame
    ASSERT_NE(quick, nullptr);
    std::set<std::string> starts, targets, firstBends, secondBends;
    for (int i = 0; i < 60; ++i) {
        zone->TurnOnZone(false);
        rig.Frames(1);
        for (const char* name : {"slow", "quick"}) {
            FallItemController* item = rig.Item(name);
            starts.insert(item->FallStart()->GetGameObject().Name);
            targets.insert(item->FallTarget()->GetGameObject().Name);
        }
        auto path = std::dynamic_pointer_cast<tween::PathTweener>(quick->ItemTween().Get());
        ASSERT_TRUE(path);
        ASSERT_EQ(path->GetPath().Waypoints().size(), 4u);
        for (int k : {1, 2}) {
            Vec3 p = path->GetPath().Waypoints()[static_cast<size_t>(k)];
            for (int m = 0; m < 9; ++m) {
                Transform* bend = zone->matrixPos[static_cast<size_t>(m)].Get();
                if (Near(WorldToCanvas(bend->Position()), WorldToCanvas(p), 0.5f)) {
                    (k == 1 ? firstBends : secondBends).insert(bend->GetGameObject().Name);
                }
            }
        }
    }
    EXPECT_EQ(starts, (std::set<std::string>{"s0", "s1", "s2", "s3"}));
    EXPECT_EQ(targets, (std::set<std::string>{"t0", "t1", "t2", "t3"}));
    EXPECT_EQ(firstBends, (std::set<std::string>{"m0", "m1", "m2", "m3"}));
    EXPECT_EQ(secondBends, (std::set<std::string>{"m4", "m5", "m6", "m7"}));
}

TEST(FallZone, TheSameSeedGivesTheSameRain) {
    auto session = [] {
        FallRig rig(3);
        std::vector<float> seen;
        if (!rig.Ok()) return seen;
        rig.Down({0, -600});
        for (int i = 0; i < 40; ++i) {
            rig.Frames(9);
            for (const char* name : {"slow", "quick"}) {
                Vec2 p = rig.At(name);
                seen.push_back(p.x);
                seen.push_back(p.y);
            }
        }
        return seen;
    };
    std::vector<float> a = session(), b = session();
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

// ---------------------------------------------------------------------------------------------
// Turning off and on

TEST(FallZone, AZoneTurnedOffIgnoresTheFingerWhileItsItemsKeepFalling) {
    FallRig rig(2);
    ASSERT_TRUE(rig.Ok());
    FallZoneController* zone = rig.Zone();
    zone->TurnOffZone();
    EXPECT_FALSE(Active(rig.Object("Bg")));

    rig.Down(kBowlHome);
    rig.Move({-300, -600});
    EXPECT_TRUE(Near(rig.BowlAt(), kBowlHome));
    rig.Move(kBowlHome);
    rig.Until(2.2);  // Item0 went past the bowl's spot
    EXPECT_FALSE(zone->Touched());
    EXPECT_EQ(zone->CountCatched(), 0);
    EXPECT_TRUE(Active(rig.Object("Item0")));
    EXPECT_TRUE(rig.reports.empty());
    EXPECT_TRUE(rig.Item("Item1")->ItemTween().IsActive());
    EXPECT_EQ(rig.Item("Item1")->FallsStarted(), 2);  // its second fall has begun
    rig.Up();

    zone->TurnOnZone(false);
    EXPECT_TRUE(Active(rig.Object("Bg")));
    rig.Down({-300, -600});
    EXPECT_TRUE(Near(rig.BowlAt(), {-300, -600}));
}

// Level4: a draw zone first, then a fall zone whose touch area covers the whole scene. The idle
// fall zone must not take the stroke meant for the draw zone (it has the greater ZoneId, so its
// touch area would win every press); once the stroke is drawn, the fall zone takes the finger.
TEST(FallZone, AnIdleFallZoneLeavesThePressesToTheLevelsCurrentZone) {
    FallRig rig(4);
    ASSERT_TRUE(rig.Ok());
    FallZoneController* fall = rig.Zone(1);
    ASSERT_NE(fall, nullptr);
    EXPECT_FALSE(fall->IsOn());

    rig.Down({-400, 300});
    for (int x = -300; x <= 400; x += 50) rig.Move({static_cast<float>(x), 300});
    rig.Up();
    EXPECT_EQ(rig.reports, (std::vector<Report>{{true, 0}}));
    EXPECT_FALSE(fall->Touched());

    rig.Frames(2);  // the step's single animation hands over at once
    EXPECT_TRUE(fall->IsOn());
    rig.Down({-300, -600});
    EXPECT_TRUE(fall->Touched());
    EXPECT_TRUE(Near(WorldToCanvas(fall->bowl->Position()), {-300, -600}));
    rig.Up();
}

TEST(FallZone, TurningOnAgainEmptiesTheBowlAndRestartsEveryFallOnce) {
    FallRig rig(2);
    ASSERT_TRUE(rig.Ok());
    FallZoneController* zone = rig.Zone();
    rig.Down(kBowlHome);
    rig.Until(2.2);
    ASSERT_EQ(zone->CountCatched(), 1);
    ASSERT_FALSE(Active(rig.Object("Item0")));
    tween::TweenHandle old = rig.Item("Item1")->ItemTween();
    ASSERT_TRUE(old.IsActive());

    zone->TurnOnZone(false);
    double restart = rig.Now();
    EXPECT_EQ(zone->CountCatched(), 0);
    EXPECT_EQ(zone->CurId(), 0);
    EXPECT_EQ(BowlSprite(rig), "Sprites/test_bowl_empty.svg");
    EXPECT_TRUE(Near(BowlSize(rig), {200, 100}));
    EXPECT_TRUE(Active(rig.Object("Item0")));  // the caught item can be caught again
    EXPECT_FALSE(old.IsActive());              // one fall per item, never two
    EXPECT_TRUE(rig.Item("Item1")->ItemTween().IsActive());
    EXPECT_EQ(tween::TweenManager::Of(rig.GetWorld()).ActiveCount(), 3);

    rig.Until(restart + 5);
    EXPECT_EQ(zone->CountCatched(), 3);
    EXPECT_EQ(rig.reports, (std::vector<Report>{{true, 0}}));
}

TEST(FallZone, FallsEndWithTheLevel) {
    FallRig rig(2);
    ASSERT_TRUE(rig.Ok());
    rig.Frames(10);
    EXPECT_EQ(tween::TweenManager::Of(rig.GetWorld()).ActiveCount(), 3);
    GameplayController::Ins()->CreateLevel(3);  // the next level replaces this one
    rig.Frames(2);
    EXPECT_EQ(tween::TweenManager::Of(rig.GetWorld()).ActiveCount(), 2);  // Level3's two items
}

// ---------------------------------------------------------------------------------------------
// Bad level data: a clear error line, and the zone can still be won

TEST(FallZone, BrokenLevelDataIsReportedAndTheZoneCanStillBeCleared) {
    struct Case {
        const char* name;
        void (*Break)(FallRig&);
        const char* error;
        Vec2 finger = kBowlHome;
    };
    const Case cases[] = {
        {"a missing item", [](FallRig& r) { r.Zone()->listFallItem.push_back({}); },
         "listFallItem entry 3 is missing"},
        {"no items", [](FallRig& r) { r.Zone()->listFallItem.clear(); },
         "listFallItem has no items"},
        {"a gap in the order numbers", [](FallRig& r) { r.Item("Item2")->orderItem = 5; },
         "order numbers are not 0 to 2"},
        {"a repeated order number", [](FallRig& r) { r.Item("Item2")->orderItem = 1; },
         "order numbers are not 0 to 2"},
        {"too few bowl pictures", [](FallRig& r) { r.Zone()->listSpriteBowl.resize(1); },
         "listSpriteBowl has 1 entries"},
        {"too few starts", [](FallRig& r) { r.Zone()->startPos.resize(2); },
         "startPos has 2 entries"},
        {"too few targets", [](FallRig& r) { r.Zone()->targetPos.resize(1); },
         "targetPos has 1 entries"},
        {"too few bends", [](FallRig& r) { r.Zone()->matrixPos.resize(3); },
         "matrixPos has 3 entries"},
        {"no starts, targets or bends",
         [](FallRig& r) {
             r.Zone()->startPos.clear();
             r.Zone()->targetPos.clear();
             r.Zone()->matrixPos.clear();
             // Where the items stand is then all there is: put them on the bowl's spot.
             for (const char* name : {"Item0", "Item1", "Item2"}) {
                 r.Object(name)->GetTransform().SetPosition(Vec3(CanvasToWorld({0, -560})));
             }
         },
         "startPos has 0 entries"},
        {"no catching spot", [](FallRig& r) { r.Zone()->raycasPoint = {}; }, "has no raycasPoint"},
        {"neither bowl nor spot",
         [](FallRig& r) {
             r.Zone()->raycasPoint = {};
             r.Zone()->bowl = {};
         },
         "neither bowl nor raycasPoint", Vec2{0, -560}},
        {"no bowl picture", [](FallRig& r) { r.Zone()->bowlImage = {}; }, "has no bowlImage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        FallRig rig(2);
        ASSERT_TRUE(rig.Ok());
        c.Break(rig);
        rig.Zone()->TurnOnZone(false);  // the level turned it on with good data; again with bad
        EXPECT_TRUE(log.Contains(c.error));
        rig.Down(c.finger);
        rig.Until(5.0);
        EXPECT_EQ(rig.reports, (std::vector<Report>{{true, 0}}));
        EXPECT_EQ(rig.wins, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Fields

class FieldNames final : public FieldVisitor {
public:
    std::vector<std::string> Names;
    void Leaf(std::string_view n, bool&) override { Add(n); }
    void Leaf(std::string_view n, int&) override { Add(n); }
    void Leaf(std::string_view n, float&) override { Add(n); }
    void Leaf(std::string_view n, std::string&) override { Add(n); }
    void Leaf(std::string_view n, Vec2&) override { Add(n); }
    void Leaf(std::string_view n, Vec3&) override { Add(n); }
    void Leaf(std::string_view n, Color&) override { Add(n); }
    void Reference(std::string_view n, const ReferenceSlot&) override { Add(n); }
    void List(std::string_view n, const ListSlot&) override { Add(n); }
    void Record(std::string_view n, const std::function<void(FieldVisitor&)>&) override { Add(n); }

private:
    void Add(std::string_view n) { Names.emplace_back(n); }
};

TEST(FallZone, TemplatesSetTheFieldsInDeclarationOrder) {
    FallZoneController zone;
    FieldNames zoneFields;
    zone.Visit(zoneFields);
    EXPECT_EQ(zoneFields.Names,
              (std::vector<std::string>{"ZoneId", "Hint", "Bg", "InZoneCheck", "listFallItem",
                                        "bowl", "raycasPoint", "bowlImage", "spriteBowlOrigin",
                                        "listSpriteBowl", "startPos", "targetPos", "matrixPos"}));
    FallItemController item;
    FieldNames itemFields;
    item.Visit(itemFields);
    EXPECT_EQ(itemFields.Names, (std::vector<std::string>{"orderItem", "timeMove", "timeDelay"}));
}

}  // namespace
}  // namespace aha::game::test
