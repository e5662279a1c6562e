// Point and circle queries over real scenes: layers, enable and activity, poses, order, the
// polygon skin, canvas-scaled objects and bad data.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace aha::physics::test {
namespace {

// A pass area, a checkpoint inside it, an L-shaped zone over both and an item off to the side.
// Created in that order, so later ones are drawn on top.
class LayeredScene : public ::testing::Test {
protected:
    void SetUp() override {
        SpawnBox(world, "area", {0, 0}, {4, 4}, kPassBoxLayer);
        SpawnCircle(world, "check", {1, 1}, 0.5f, kPassPointLayer);
        GameObject& zone = Spawn(world, "zone", {0, 0}, kZoneLayer);
        // The L is a bottom bar from y = -3 to -1 and a left arm from x = -3 to -1. Its notch is
        // everything right of and above (-1, -1), so the checkpoint at (1, 1) lies within the L's
        // bounding box but outside its shape.
        zone.AddComponent<PolygonCollider2D>(
            std::vector<Vec2>{{-3, -3}, {3, -3}, {3, -1}, {-1, -1}, {-1, 3}, {-3, 3}});
        SpawnBox(world, "item", {5, 0}, {1, 1}, kMoveItemLayer);
    }
    PhysicsWorld& Physics() { return PhysicsWorld::Of(world); }
    World world;
};

// The layer names are turned into a mask by GetMask; an empty list gives mask 0, which matches no
// collider.
struct PointCase {
    const char* Name;
    Vec2 Point;
    std::vector<std::string> Layers;
    Strings Expected;
};

TEST_F(LayeredScene, PointQueriesFindTheCollidersOfTheMaskedLayersThatContainThePoint) {
    // Edges belong to the shape: the checkpoint's rim is at x = 1.5, so 1.5 is found and 1.51 is
    // not. Where several colliders match, the one created last is listed first.
    const PointCase cases[] = {
        {"checkpoint over the pass area", {1, 1}, {"PassBox", "PassPoint"}, {"check", "area"}},
        {"pass area only", {1, 1}, {"PassBox"}, {"area"}},
        {"in the notch of the L", {1, 1}, {"Zone"}, {}},
        {"in the arm of the L", {-2, 1}, {"Zone", "PassBox"}, {"zone", "area"}},
        {"corner of the pass area counts", {2, 2}, {"PassBox"}, {"area"}},
        {"rim of the checkpoint counts", {1.5f, 1}, {"PassPoint"}, {"check"}},
        {"just outside the checkpoint", {1.51f, 1}, {"PassPoint"}, {}},
        {"concave corner of the L counts", {-1, -1}, {"Zone"}, {"zone"}},
        {"item", {5.2f, -0.4f}, {"MoveItem"}, {"item"}},
        {"item on another layer's mask", {5, 0}, {"PassBox", "Zone"}, {}},
        {"everything under the point",
         {1, 1},
         {"Default", "PassBox", "PassPoint", "Zone", "MoveItem"},
         {"check", "area"}},
        {"empty mask", {1, 1}, {}, {}},
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(Names(Physics().OverlapPoint(c.Point, GetMask(c.Layers))), c.Expected) << c.Name;
    }
    // The zone is absent even with no mask given, because (1, 1) is in its notch.
    EXPECT_EQ(Names(Physics().OverlapPoint({1, 1})), (Strings{"check", "area"}))
        << "default mask: all";
}

struct CircleCase {
    const char* Name;
    Vec2 Centre;
    float Radius;
    std::vector<std::string> Layers;
    Strings Expected;
};

TEST_F(LayeredScene, CircleQueriesFindTheCollidersOfTheMaskedLayersThatOverlapTheCircle) {
    // Touching counts as overlap: the circle at x = 2 with radius 0.5 just meets the checkpoint's
    // rim at 1.5, while from x = 2.1 a gap of 0.1 remains. Likewise 3.5 + 1 is the item's left
    // edge at 4.5, and 0 - 1 is the inner edge of the L's arm.
    const CircleCase cases[] = {
        {"circle inside the checkpoint", {1, 1}, 0.1f, {"PassBox", "PassPoint"}, {"check", "area"}},
        {"circle reaching the checkpoint", {2, 1}, 0.5f, {"PassPoint"}, {"check"}},
        {"circle short of the checkpoint", {2.1f, 1}, 0.5f, {"PassPoint"}, {}},
        {"circle reaching into the L from the notch", {0, 1}, 1, {"Zone"}, {"zone"}},
        {"circle in the notch", {1, 1}, 0.5f, {"Zone"}, {}},
        {"circle touching the item", {3.5f, 0}, 1, {"MoveItem"}, {"item"}},
        {"circle around everything",
         {0, 0},
         10,
         {"PassBox", "PassPoint", "Zone", "MoveItem"},
         {"item", "zone", "check", "area"}},
        {"zero radius is a point", {1, 1}, 0, {"PassBox", "PassPoint", "Zone"}, {"check", "area"}},
    };
    for (const CircleCase& c : cases) {
        EXPECT_EQ(Names(Physics().OverlapCircle(c.Centre, c.Radius, GetMask(c.Layers))), c.Expected)
            << c.Name;
    }
}

TEST_F(LayeredScene, HitsNameTheColliderItsObjectAndThePoint) {
    // The checkpoint's rim is 0.5 from this centre, yet the expected distance is 0: an overlap
    // query has no travel to measure, and the nearest point is reported separately.
    auto hits = Physics().OverlapCircle({2, 1}, 0.75f, LayerMask("PassPoint"));
    ASSERT_EQ(hits.size(), 1u);
    GameObject* check = world.Find("check");
    EXPECT_EQ(hits[0].Object, check);
    EXPECT_EQ(hits[0].Collider, check->GetComponent<CircleCollider2D>());
    EXPECT_NEAR(hits[0].Point.x, 1.5f, 1e-5f) << "the collider's point nearest the centre";
    EXPECT_NEAR(hits[0].Point.y, 1, 1e-5f);
    EXPECT_EQ(hits[0].Distance, 0);

    // A point query reports the point it was given, not one on the collider's edge.
    auto under = Physics().OverlapPoint({0.5f, 0.25f}, LayerMask("PassBox"));
    ASSERT_EQ(under.size(), 1u);
    EXPECT_EQ(under[0].Point, (Vec2{0.5f, 0.25f}));
}

// ---- the polygon skin ----

struct SkinCase {
    const char* Name;
    // A gap of 0.005 puts the centre at 1 + 0.25 + 0.005 = 1.255, as the collider ends at x = 1
    // and the radius is 0.25.
    float Gap;  // from the circle's rim to the collider's edge; negative overlaps
    bool Hits;
};

// Box2D would report every one of these gaps up to 0.01 as touching.
TEST(PhysicsSkin, CirclesOverlapByExactGeometry) {
    const SkinCase gaps[] = {
        {"0.005 apart", 0.005f, false},   {"0.009 apart", 0.009f, false},
        {"0.001 apart", 0.001f, false},   {"touching", 0, true},
        {"0.005 into it", -0.005f, true},
    };
    World world;
    // Each shape has its right edge (or rightmost point) at x = 1 of its own row.
    SpawnBox(world, "box", {0, 0}, {2, 2}, 0);
    // Five corners with a straight right side at x = 1 between heights -1 and 1 of its row, so a
    // circle at the row's height meets an edge and not a corner.
    GameObject& polygon = Spawn(world, "polygon", {0, 10}, 0);
    polygon.AddComponent<PolygonCollider2D>(
        std::vector<Vec2>{{-1, -1}, {1, -1}, {1, 1}, {0, 2}, {-1, 1}});
    // A 2 × 2 box turned by 45° reaches √2 from its centre, so a centre at 1 - √2 puts the corner
    // on x = 1.
    GameObject& turned = SpawnBox(world, "turned box", {1 - std::sqrt(2.0f), 20}, {2, 2}, 0);
    turned.GetTransform().SetLocalRotation(45);  // its corner points at +x
    SpawnCircle(world, "circle", {0, 30}, 1, 0);
    PhysicsWorld& physics = PhysicsWorld::Of(world);

    // A quarter is exact in binary, so the touching case has its centre at exactly 1.25 and no
    // rounding of the radius can open a gap.
    const float r = 0.25f;
    // Rows are 10 apart, far beyond the radius, so a query meets the shape of its own row and no
    // other.
    const float rows[] = {0, 10, 20, 30};
    const char* names[] = {"box", "polygon", "turned box", "circle"};
    for (int row = 0; row < 4; ++row) {
        for (const SkinCase& c : gaps) {
            Vec2 centre{1 + r + c.Gap, rows[row]};
            Strings expected = c.Hits ? Strings{names[row]} : Strings{};
            EXPECT_EQ(Names(physics.OverlapCircle(centre, r)), expected)
                << names[row] << ", " << c.Name;
            // The cast without a direction must draw the line at the same place as the overlap
            // query, so both are held to one expectation.
            EXPECT_EQ(Names(physics.CircleCastAll(centre, r, {0, 0}, 10, kAllLayers)), expected)
                << names[row] << ", " << c.Name << " (zero-direction cast)";
        }
        // A point 0.005 outside is missed and one on the edge is found, so point queries follow
        // the same exact outline as circles.
        EXPECT_EQ(Names(physics.OverlapPoint({1.005f, rows[row]})), Strings{})
            << names[row] << " point";
        EXPECT_EQ(Names(physics.OverlapPoint({1, rows[row]})), Strings{names[row]})
            << names[row] << " edge";
    }
}

// ---- enable flags and activity ----

TEST(PhysicsActivity, QueriesSkipDisabledCollidersAndInactiveObjectsAndSeeThemAgain) {
    World world;
    GameObject& parent = Spawn(world, "parent", {0, 0}, 0);
    GameObject& box = SpawnBox(world, "box", {0, 0}, {2, 2}, kPassBoxLayer, &parent);
    auto* collider = box.GetComponent<BoxCollider2D>();
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    // Asks for exactly one hit, so a collider registered twice by a toggle would fail here just as
    // a missing one does.
    auto found = [&] {
        return physics.OverlapPoint({0.5f, 0.5f}, LayerMask("PassBox")).size() == 1;
    };

    ASSERT_TRUE(found());
    collider->SetEnabled(false);
    EXPECT_FALSE(found()) << "collider disabled";
    // A disabled collider is taken out of the physics world, not merely filtered from the results.
    EXPECT_FALSE(collider->IsRegistered());
    collider->SetEnabled(true);
    EXPECT_TRUE(found()) << "collider enabled again";
    box.SetActive(false);
    EXPECT_FALSE(found()) << "object inactive";
    box.SetActive(true);
    EXPECT_TRUE(found()) << "object active again";
    parent.SetActive(false);
    EXPECT_FALSE(found()) << "parent inactive";
    // Two separate conditions hide the collider here. Lifting one of them, the parent's state,
    // must not bring it back while its own flag is off.
    collider->SetEnabled(false);
    parent.SetActive(true);
    EXPECT_FALSE(found()) << "parent active, collider still disabled";
    collider->SetEnabled(true);
    EXPECT_TRUE(found());
    // After all the toggles a single collider is held, so none of the round trips left a stale
    // copy behind.
    EXPECT_EQ(physics.ColliderCount(), 1);

    // Changes made while it was out are picked up when it comes back.
    box.SetActive(false);
    // The move happens while the collider is out of the physics world, so the pose must be read
    // afresh on its return: nothing at the old place, one hit at x = 10.
    box.GetTransform().SetLocalPosition({10, 0, 0});
    box.SetActive(true);
    EXPECT_FALSE(found());
    EXPECT_EQ(physics.OverlapPoint({10, 0}).size(), 1u);
}

TEST(PhysicsActivity, CollidersAddedUnderAnInactiveParentWaitForIt) {
    World world;
    GameObject& parent = Spawn(world, "parent", {0, 0}, 0);
    parent.SetActive(false);
    // The collider is created while its parent is inactive. It must stay out of queries until then
    // and join by the parent's activation alone, with no call on the collider itself.
    SpawnCircle(world, "late", {0, 0}, 1, 0, &parent);
    EXPECT_TRUE(PhysicsWorld::Of(world).OverlapPoint({0, 0}).empty());
    parent.SetActive(true);
    EXPECT_EQ(Names(PhysicsWorld::Of(world).OverlapPoint({0, 0})), Strings{"late"});
}

TEST(PhysicsActivity, DestroyedCollidersAndObjectsLeaveAtTheEndOfTheFrame) {
    World world;
    GameObject& a = SpawnBox(world, "a", {0, 0}, {2, 2}, 0);
    SpawnBox(world, "b", {0, 0}, {2, 2}, 0);
    GameObject& c = SpawnBox(world, "c", {0, 0}, {2, 2}, 0);
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    // The two removals differ: "a" goes as a whole object, whereas "c" loses its collider and the
    // object itself is not destroyed. Until the next step both are still found, in the usual order
    // with the last created first.
    world.Destroy(a);
    world.Destroy(*c.GetComponent<BoxCollider2D>());
    EXPECT_EQ(Names(physics.OverlapPoint({0, 0})), (Strings{"c", "b", "a"}))
        << "destruction is deferred";
    // Ending a frame carries out the pending destruction, which leaves "b" as the one collider
    // held.
    world.Step(1 / 60.0f);
    EXPECT_EQ(Names(physics.OverlapPoint({0, 0})), Strings{"b"});
    EXPECT_EQ(physics.ColliderCount(), 1);
}

TEST(PhysicsActivity, ThePhysicsWorldIsCreatedByTheFirstColliderAndCanBeReplaced) {
    World world;
    // Must be read before any collider exists and before PhysicsWorld::Of is called, so that the
    // null result shows the service is absent at the start.
    EXPECT_EQ(world.GetService<PhysicsWorld>(), nullptr);
    GameObject& box = SpawnBox(world, "box", {0, 0}, {2, 2}, 0);
    ASSERT_NE(world.GetService<PhysicsWorld>(), nullptr);
    EXPECT_EQ(&PhysicsWorld::Of(world), world.GetService<PhysicsWorld>());

    // A replaced service lets go of its colliders; they join the new one when enabled again.
    world.SetService(std::make_unique<PhysicsWorld>());
    auto* collider = box.GetComponent<BoxCollider2D>();
    EXPECT_FALSE(collider->IsRegistered());
    // The new service starts empty: the box itself is unchanged, but nothing carries its collider
    // over.
    EXPECT_TRUE(PhysicsWorld::Of(world).OverlapPoint({0, 0}).empty());
    // Switching off and on again is what registers the collider with the service that is now in
    // place.
    collider->SetEnabled(false);
    collider->SetEnabled(true);
    EXPECT_EQ(Names(PhysicsWorld::Of(world).OverlapPoint({0, 0})), Strings{"box"});
}

// ---- poses ----

struct PoseCase {
    const char* Name;
    // A plain function pointer is enough, as the lambdas capture nothing; they get both the box
    // and its parent and ignore the one they don't change.
    void (*Change)(GameObject& object, GameObject& parent);
    // Inside must hit the changed box and Outside must miss it. In several cases Outside lay
    // within the old box, as (0.9, 0.4) does before the 90° turn, so a stale pose would be caught
    // there too.
    Vec2 Inside, Outside;
};

TEST(PhysicsPoses, AMovedTurnedOrScaledObjectIsFoundAtItsNewPoseWithoutAStep) {
    // The box starts 2 wide and 1 high, and the expected points follow from that. Turned by 90° it
    // covers ±0.5 by ±1, so (0.4, 0.9) is in. Scaled by (2, 3) it covers ±2 by ±1.5. With its
    // parent at half scale it covers ±0.5 by ±0.25.
    const PoseCase cases[] = {
        {"moved",
         [](GameObject& o, GameObject&) {
             o.GetTransform().SetLocalPosition({3, 0, 0});
         },
         {3.9f, 0.4f},
         {0, 0}},
        {"turned",
         [](GameObject& o, GameObject&) { o.GetTransform().SetLocalRotation(90); },
         {0.4f, 0.9f},
         {0.9f, 0.4f}},
        {"scaled",
         [](GameObject& o, GameObject&) {
             o.GetTransform().SetLocalScale({2, 3, 1});
         },
         {1.9f, 1.4f},
         {2.1f, 0}},
        {"mirrored",
         [](GameObject& o, GameObject&) {
             // A negative scale mirrors the box but must not give it a negative width: 2 × 2
             // covers x from -2 to 2.
             o.GetTransform().SetLocalScale({-2, 1, 1});
         },
         {-1.9f, 0.4f},
         {2.1f, 0}},
        {"parent moved",
         [](GameObject&, GameObject& p) {
             p.GetTransform().SetLocalPosition({0, -5, 0});
         },
         {0.9f, -5.4f},
         {0, 0}},
        {"parent turned",
         [](GameObject&, GameObject& p) { p.GetTransform().SetLocalRotation(-90); },
         {0.4f, -0.9f},
         {0.9f, 0.4f}},
        {"parent scaled",
         [](GameObject&, GameObject& p) {
             p.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
         },
         {0.45f, 0.2f},
         {0.55f, 0}},
        {"re-parented",
         [](GameObject& o, GameObject&) {
             GameObject& other = o.GetWorld().CreateObject("other");
             other.GetTransform().SetLocalPosition({20, 0, 0});
             // With false the local position is kept, so the box jumps to the new parent at x = 20
             // instead of staying where it was.
             o.GetTransform().SetParent(&other.GetTransform(), false);
         },
         {20.9f, 0.4f},
         {0, 0}},
        {"size changed",
         [](GameObject& o, GameObject&) {
             // Size is assigned as a plain field with no call to the physics world, so the query
             // itself has to notice the new value.
             o.GetComponent<BoxCollider2D>()->Size = {4, 1};
         },
         {1.9f, 0},
         {0, 0.6f}},
        {"offset changed",
         [](GameObject& o, GameObject&) {
             o.GetComponent<BoxCollider2D>()->Offset = {0, 2};
         },
         {0.9f, 2.4f},
         {0, 0}},
    };
    for (const PoseCase& c : cases) {
        // A fresh world for each case, so that one change can't leak into the next.
        World world;
        GameObject& parent = Spawn(world, "parent", {0, 0}, 0);
        GameObject& box =
            SpawnBox(world, "box", {0, 0}, {2, 1}, 0, &parent);  // x −1..1, y −0.5..0.5
        PhysicsWorld& physics = PhysicsWorld::Of(world);
        // Querying before the change matters: it makes the physics world take in the original
        // pose, so the checks below show that the old one is replaced.
        ASSERT_EQ(physics.OverlapPoint({0, 0}).size(), 1u) << c.Name;
        c.Change(box, parent);
        EXPECT_EQ(Names(physics.OverlapPoint(c.Inside)), Strings{"box"}) << c.Name;
        EXPECT_EQ(Names(physics.OverlapPoint(c.Outside)), Strings{}) << c.Name;
        EXPECT_EQ(Names(physics.OverlapCircle(c.Inside, 0.01f)), Strings{"box"}) << c.Name;
    }
}

// The physics world re-reads a pose only when the object or an ancestor changed since it last
// read it: a change anywhere up a rect hierarchy, made between two queries, must still be seen.
TEST(PhysicsPoses, AChangeAnywhereUpARectHierarchyIsSeenByTheNextQuery) {
    struct Case {
        const char* Name;
        void (*Change)(Transform& root, Transform& middle);
        // The middle rect fills the root and the box sits on its right edge, at x = 5. A root 20
        // wide moves that edge to 10; a middle 4 wider than the root is 14 wide, so its edge is at
        // 7; a quarter turn takes (5, 0) to (0, 5); ending the middle at half the root's width
        // puts the edge at 0.
        Vec2 Expected;  // the box's new world position
    };
    const Case cases[] = {
        {"root moved",
         [](Transform& r, Transform&) {
             r.SetLocalPosition({10, 0, 0});
         },
         {15, 0}},
        {"root resized",
         [](Transform& r, Transform&) {
             r.SetSizeDelta({20, 4});
         },
         {10, 0}},
        {"middle grown",
         [](Transform&, Transform& m) {
             m.SetSizeDelta({4, 0});
         },
         {7, 0}},
        {"middle turned", [](Transform&, Transform& m) { m.SetLocalRotation(90); }, {0, 5}},
        {"middle re-anchored",
         [](Transform&, Transform& m) {
             m.SetAnchorMax({0.5f, 1});
         },
         {0, 0}},
    };
    for (const Case& c : cases) {
        World world;
        Transform& root = world.CreateObject("root").GetTransform();
        root.MakeRect();
        root.SetSizeDelta({10, 4});  // x −5..5
        Transform& middle = world.CreateObject("middle", &root.GetGameObject()).GetTransform();
        middle.MakeRect();
        middle.SetAnchorMin({0, 0});
        middle.SetAnchorMax({1, 1});
        middle.SetSizeDelta({0, 0});
        GameObject& box = world.CreateObject("box", &middle.GetGameObject());
        box.GetTransform().MakeRect();
        box.GetTransform().SetAnchorMin({1, 0.5f});  // on the middle's right edge
        box.GetTransform().SetAnchorMax({1, 0.5f});
        box.AddComponent<BoxCollider2D>(Vec2{0.5f, 0.5f});
        PhysicsWorld& physics = PhysicsWorld::Of(world);
        ASSERT_EQ(Names(physics.OverlapPoint({5, 0})), Strings{"box"}) << c.Name;
        // The second query comes with nothing changed in between, so it covers the path where the
        // pose is not read again, and the change that follows must end that state.
        ASSERT_EQ(Names(physics.OverlapPoint({5, 0})), Strings{"box"}) << c.Name << ", unchanged";
        c.Change(root, middle);
        Vec3 now = box.GetTransform().Position();
        // The transform is checked before physics, so a layout error stops the case here and isn't
        // mistaken for a stale collider.
        ASSERT_NEAR(now.x, c.Expected.x, 1e-4f) << c.Name;
        ASSERT_NEAR(now.y, c.Expected.y, 1e-4f) << c.Name;
        EXPECT_EQ(Names(physics.OverlapPoint(c.Expected)), Strings{"box"}) << c.Name;
        // The box reaches just 0.25 to each side, so at its new place it no longer covers (5, 0)
        // in any of the cases.
        EXPECT_EQ(Names(physics.OverlapPoint({5, 0})), Strings{}) << c.Name;
    }
}

TEST(PhysicsPoses, ALayerChangeMovesTheColliderToTheNewMask) {
    World world;
    GameObject& box = SpawnBox(world, "box", {0, 0}, {1, 1}, kMoveItemLayer);
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    EXPECT_EQ(physics.OverlapPoint({0, 0}, LayerMask("MoveItem")).size(), 1u);
    // The layer is a plain field of the object, and assigning it calls nothing on the collider;
    // the next query has to compare it and use the new mask bit.
    box.Layer = kPassBoxLayer;
    EXPECT_TRUE(physics.OverlapPoint({0, 0}, LayerMask("MoveItem")).empty());
    EXPECT_EQ(physics.OverlapPoint({0, 0}, LayerMask("PassBox")).size(), 1u);
}

TEST(PhysicsPoses, WithoutAutoSyncQueriesSeeThePosesOfTheLastSync) {
    World world;
    GameObject& box = SpawnBox(world, "box", {0, 0}, {1, 1}, 0);
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    // Turned off after the box was placed, so the physics world holds the pose at the origin and
    // keeps it until SyncTransforms is called.
    physics.AutoSyncTransforms = false;
    box.GetTransform().SetLocalPosition({5, 0, 0});
    EXPECT_EQ(physics.OverlapPoint({0, 0}).size(), 1u) << "still at the old pose";
    physics.SyncTransforms();
    EXPECT_TRUE(physics.OverlapPoint({0, 0}).empty());
    EXPECT_EQ(physics.OverlapPoint({5, 0}).size(), 1u);
    // Adding a collider reads its pose at that moment, so it is found at x = 8 with no further
    // sync.
    SpawnBox(world, "new", {8, 0}, {1, 1}, 0);
    EXPECT_EQ(Names(physics.OverlapPoint({8, 0})), Strings{"new"})
        << "a new collider is placed at once";
}

TEST(PhysicsPoses, ManyMovesBetweenQueriesStayCorrect) {
    // Every move queues work in Box2D's broadphase; the physics world drains it after each sync.
    World world;
    SpawnBox(world, "target", {0, 0}, {1, 1}, 0);
    GameObject& item = SpawnCircle(world, "item", {0, 0}, 0.5f, 0);
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    for (int i = 0; i < 5000; ++i) {
        // The item runs from 0 to 9.9 in steps of 0.1 and jumps back after 100 moves, so the two
        // shapes part and meet again 50 times.
        float x = static_cast<float>(i % 100) * 0.1f;
        item.GetTransform().SetLocalPosition({x, 0, 0});
        // The target's right edge is at 0.5 and edges count, so the first six positions of a run
        // find both. The item comes first because it was created later.
        Strings expected = x <= 0.5f ? Strings{"item", "target"} : Strings{"item"};
        ASSERT_EQ(Names(physics.OverlapPoint({x, 0})), expected) << "step " << i;
    }
}

// ---- result order ----

// Depth-first order of the objects that carry a hit collider, reversed: what the queries promise.
Strings TopFirst(const World& world, const std::vector<Hit2D>& hits) {
    Strings order;
    world.ForEachObject([&](GameObject& o) {
        for (const Hit2D& hit : hits) {
            // Compares addresses, not names, so two objects with the same name would still be told
            // apart.
            if (hit.Object == &o) {
                order.insert(order.begin(), o.Name);
                // One entry for each object even when several of its colliders were hit, unlike
                // Names, which lists each hit. The two agree in the order test because its objects
                // carry one collider apiece.
                break;
            }
        }
    });
    return order;
}

TEST(PhysicsOrder, ResultsPutTheObjectDrawnOnTopFirstWhateverWasToggledOrMoved) {
    World world;
    GameObject& back = SpawnBox(world, "back", {0, 0}, {4, 4}, 0);
    GameObject& group = Spawn(world, "group", {0, 0}, 0);
    GameObject& groupBox = SpawnBox(world, "group box", {0, 0}, {3, 3}, 0, &group);
    SpawnCircle(world, "in group", {0.5f, 0}, 1, 0, &group);
    // Created after "in group" but placed beneath "group box", so depth-first it is drawn before
    // "in group". Creation order and hierarchy order differ here, and the expected list follows
    // the hierarchy.
    GameObject& nested = SpawnCircle(world, "nested", {0, 0}, 1, 0, &groupBox);
    SpawnBox(world, "front", {0, 0}, {1, 1}, 0);
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    const Strings expected{"front", "in group", "nested", "group box", "back"};

    // The point lies inside all five shapes, so a wrong order can't be hidden by a missing hit.
    // Results are held against the written list and against the order computed from the hierarchy,
    // for point, circle and zero-direction queries alike.
    auto check = [&](const char* step) {
        auto point = physics.OverlapPoint({0.1f, 0.1f});
        EXPECT_EQ(Names(point), expected) << step;
        EXPECT_EQ(Names(point), TopFirst(world, point)) << step;
        EXPECT_EQ(Names(physics.OverlapCircle({0.1f, 0.1f}, 0.2f)), expected) << step;
        EXPECT_EQ(Names(physics.RaycastAll({0.1f, 0.1f}, {0, 0}, 10, kAllLayers)), expected)
            << step;
    };
    check("as built");
    // Leaving and rejoining puts the bottom collider last in the physics world's own sequence; it
    // must still come last in the results, so that sequence can't be what sorts them.
    back.GetComponent<BoxCollider2D>()->SetEnabled(false);
    back.GetComponent<BoxCollider2D>()->SetEnabled(true);
    check("bottom collider toggled");
    group.SetActive(false);
    group.SetActive(true);
    check("group toggled");
    for (int i = 0; i < 20; ++i) {
        nested.GetTransform().SetLocalPosition({static_cast<float>(i), 3, 0});
        // The result is ignored: the query is there to make the physics world take in each of the
        // 20 positions, not just the final one.
        physics.OverlapPoint({0, 0});
    }
    nested.GetTransform().SetLocalPosition({0, 0, 0});
    check("nested moved away and back");
    back.GetTransform().SetLocalRotation(30);
    check("bottom turned");

    // Moves the group box together with its child above "in group". "front" stays first, as it
    // follows the whole group in the hierarchy.
    groupBox.GetTransform().SetAsLastSibling();
    auto reordered = physics.OverlapPoint({0.1f, 0.1f});
    EXPECT_EQ(Names(reordered), (Strings{"front", "nested", "group box", "in group", "back"}));
    EXPECT_EQ(Names(reordered), TopFirst(world, reordered));
}

TEST(PhysicsOrder, CollidersOfOneObjectFollowTheirComponentOrder) {
    World world;
    GameObject& o = Spawn(world, "o", {0, 0}, 0);
    auto& first = o.AddComponent<CircleCollider2D>(1.0f);
    auto& second = o.AddComponent<BoxCollider2D>(Vec2{1, 1});
    // Built without points of its own, so it relies on the component's default shape, which must
    // contain the origin for the three hits below.
    auto& third = o.AddComponent<PolygonCollider2D>();
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    for (int round = 0; round < 3; ++round) {
        auto hits = physics.OverlapPoint({0, 0});
        ASSERT_EQ(hits.size(), 3u);
        // Within one object the first component comes first, the opposite of the order between
        // objects, where the last drawn leads.
        EXPECT_EQ(hits[0].Collider, &first);
        EXPECT_EQ(hits[1].Collider, &second);
        EXPECT_EQ(hits[2].Collider, &third);
        first.SetEnabled(false);  // re-registers it last in the physics world
        first.SetEnabled(true);
    }
}

// ---- user-interface objects ----

TEST(PhysicsCanvas, CollidersOnRectObjectsUnderAScaledCanvasUseWorldUnits) {
    World world;
    // The canvas is 1920 units high, so this scale makes it 10 world units high. Positions below
    // are written as canvas units times k.
    const float k = 10.0f / 1920;  // world units per canvas unit
    GameObject& canvas = Spawn(world, "Canvas", {0, 0}, kUILayer);
    canvas.GetTransform().MakeRect();
    canvas.GetTransform().SetSizeDelta({1080, 1920});
    canvas.GetTransform().SetLocalScale({k, k, 1});
    GameObject& level = Spawn(world, "Level", {0, 0}, kUILayer, &canvas);
    level.GetTransform().MakeRect();
    // Anchors at the two opposite corners and no extra size make the level fill the canvas, so its
    // centre and the canvas centre coincide.
    level.GetTransform().SetAnchorMin({0, 0});
    level.GetTransform().SetAnchorMax({1, 1});
    level.GetTransform().SetSizeDelta({0, 0});
    GameObject& target = Spawn(world, "target", {0, 0}, kPassBoxLayer, &level);
    target.GetTransform().MakeRect();
    target.GetTransform().SetSizeDelta({200, 100});
    target.GetTransform().SetAnchoredPosition({100, 200});
    // The collider's size is given in the object's own units and separately from the rect's; the
    // canvas scale turns both into world units.
    target.AddComponent<BoxCollider2D>(Vec2{200, 100});
    GameObject& point = Spawn(world, "point", {0, 0}, kPassPointLayer, &level);
    point.GetTransform().MakeRect();
    point.GetTransform().SetAnchoredPosition({-300, -400});
    // The offset is in local units too, and so is scaled along with the radius.
    point.AddComponent<CircleCollider2D>(50.0f, Vec2{10, 0});
    PhysicsWorld& physics = PhysicsWorld::Of(world);

    // target: centre (100, 200) canvas units, half size (100, 50).
    EXPECT_EQ(Names(physics.OverlapPoint({199 * k, 249 * k})), Strings{"target"});
    EXPECT_EQ(Names(physics.OverlapPoint({201 * k, 200 * k})), Strings{});
    EXPECT_EQ(Names(physics.OverlapPoint({100 * k, 151 * k}, LayerMask("PassBox"))),
              Strings{"target"});
    EXPECT_EQ(Names(physics.OverlapCircle({100 * k, 140 * k}, 11 * k)), Strings{"target"});
    EXPECT_EQ(Names(physics.OverlapCircle({100 * k, 140 * k}, 9 * k)), Strings{});
    // point: centre (−300 + 10, −400), radius 50 canvas units.
    EXPECT_EQ(Names(physics.OverlapPoint({-290 * k, -351 * k}, LayerMask("PassPoint"))),
              Strings{"point"});
    EXPECT_EQ(Names(physics.OverlapPoint({-290 * k, -349 * k})), Strings{});

    // The canvas rescales (another screen size) and moves: both colliders follow.
    canvas.GetTransform().SetLocalScale({2 * k, 2 * k, 1});
    canvas.GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(Names(physics.OverlapPoint({1 + 398 * k, 498 * k})), Strings{"target"});
    EXPECT_EQ(Names(physics.OverlapPoint({1 - 580 * k, -701 * k})), Strings{"point"});
    // A stretched parent resizing moves an anchored child.
    level.GetTransform().SetAnchorMin({0.5f, 0});
    EXPECT_EQ(Names(physics.OverlapPoint({1 + 398 * k, 498 * k})), Strings{});
}

// ---- bad data ----

int ErrorCount(const LogCapture& log) {
    int n = 0;
    // Counts lines of error level alone, so messages of other levels don't disturb the exact
    // counts below.
    for (const LogLine& line : log.Lines()) n += line.Level == LogLevel::Error ? 1 : 0;
    return n;
}

// Break adds the collider with its fault, and Fix mends that same value in place without adding
// the component anew, so a repaired collider has to be picked up as it stands.
struct BadCase {
    const char* Name;
    void (*Break)(GameObject& o);
    void (*Fix)(GameObject& o);
    const char* Message;
};

TEST(PhysicsBadData, BadShapesAndPosesAreLoggedOnceAndNeverFoundUntilFixed) {
    const BadCase cases[] = {
        {"negative radius", [](GameObject& o) { o.AddComponent<CircleCollider2D>(-1.0f); },
         [](GameObject& o) { o.GetComponent<CircleCollider2D>()->Radius = 1; }, "radius -1"},
        {"negative size",
         [](GameObject& o) {
             o.AddComponent<BoxCollider2D>(Vec2{2, -1});
         },
         [](GameObject& o) {
             o.GetComponent<BoxCollider2D>()->Size = {2, 1};
         },
         "size (2, -1)"},
        {"size not a number",
         [](GameObject& o) {
             // Comparisons with NaN are false, so a test for a size below zero would not notice
             // this one; it needs a check of its own.
             o.AddComponent<BoxCollider2D>(Vec2{std::nanf(""), 1});
         },
         [](GameObject& o) {
             o.GetComponent<BoxCollider2D>()->Size = {2, 1};
         },
         "size (nan, 1)"},
        {"offset not a number",
         [](GameObject& o) {
             o.AddComponent<BoxCollider2D>(Vec2{1, 1}, Vec2{std::nanf(""), 0});
         },
         [](GameObject& o) {
             o.GetComponent<BoxCollider2D>()->Offset = {0, 0};
         },
         "offset (nan, 0)"},
        {"two-point polygon",
         [](GameObject& o) {
             o.AddComponent<PolygonCollider2D>(std::vector<Vec2>{{0, 0}, {1, 1}});
         },
         [](GameObject& o) {
             // The triangle contains the origin, where the query after the fix looks.
             o.GetComponent<PolygonCollider2D>()->Points = {{-1, -1}, {1, -1}, {0, 1}};
         },
         "at least 3 points"},
        {"crossing polygon",
         [](GameObject& o) {
             // A bow tie: the first and third edges are the two diagonals and cross at the origin,
             // which is also where the queries look.
             o.AddComponent<PolygonCollider2D>(
                 std::vector<Vec2>{{-1, -1}, {1, 1}, {1, -1}, {-1, 1}});
         },
         [](GameObject& o) {
             o.GetComponent<PolygonCollider2D>()->Points = {{-1, -1}, {1, -1}, {0, 1}};
         },
         "cross or touch"},
        {"position not a number",
         [](GameObject& o) {
             // Set before the collider is added, so the first pose read for it is already
             // unusable.
             o.GetTransform().SetLocalPosition({std::nanf(""), 0, 0});
             o.AddComponent<BoxCollider2D>(Vec2{1, 1});
         },
         [](GameObject& o) {
             o.GetTransform().SetLocalPosition({0, 0, 0});
         },
         "not a finite number"},
        {"layer out of range",
         [](GameObject& o) {
             o.Layer = 40;
             o.AddComponent<CircleCollider2D>(1.0f);
         },
         [](GameObject& o) { o.Layer = 0; }, "layer 40, outside 0..31"},
    };
    for (const BadCase& c : cases) {
        World world;
        // Opened before Break, so that an error logged while the collider is being added is
        // counted too.
        LogCapture log;
        GameObject& o = Spawn(world, "bad", {0, 0}, 0);
        c.Break(o);
        PhysicsWorld& physics = PhysicsWorld::Of(world);
        // Nine queries over three rounds meet the same fault and must add up to one error, so a
        // broken object in a running game can't flood the log.
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(physics.OverlapPoint({0, 0}).empty()) << c.Name;
            EXPECT_TRUE(physics.OverlapCircle({0, 0}, 5).empty()) << c.Name;
            EXPECT_TRUE(physics.RaycastAll({-5, 0}, {1, 0}, 10, kAllLayers).empty()) << c.Name;
        }
        EXPECT_EQ(ErrorCount(log), 1) << c.Name;
        EXPECT_TRUE(log.Contains(c.Message)) << c.Name;
        EXPECT_TRUE(log.Contains("'bad'")) << c.Name << ": names the object";
        // The fix only writes fields or the transform; the next query has to spot the difference
        // and try the shape again.
        c.Fix(o);
        EXPECT_EQ(Names(physics.OverlapPoint({0, 0})), Strings{"bad"}) << c.Name << " fixed";
        // Still one error: the successful retry adds none.
        EXPECT_EQ(ErrorCount(log), 1) << c.Name;
    }
}

TEST(PhysicsBadData, BadQueryArgumentsAreLoggedAndFindNothing) {
    World world;
    // The box covers the origin, so an empty result comes from the bad argument and not from an
    // empty scene.
    SpawnBox(world, "box", {0, 0}, {2, 2}, kPassBoxLayer);
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    LogCapture log;
    const float nan = std::nanf("");
    EXPECT_TRUE(physics.OverlapPoint({nan, 0}).empty());
    EXPECT_TRUE(physics.OverlapCircle({0, 0}, -1).empty());
    EXPECT_TRUE(physics.OverlapCircle({0, 0}, nan).empty());
    EXPECT_TRUE(physics.CircleCastAll({0, 0}, -0.5f, {1, 0}, 10, kAllLayers).empty());
    EXPECT_TRUE(physics.RaycastAll({0, 0}, {nan, 0}, 10, kAllLayers).empty());
    EXPECT_TRUE(physics.OverlapPoint({0, 0}, GetMask({"NoSuchLayer"})).empty())
        << "unknown layer: empty mask";
    // One error for each call above. For the unknown layer it is GetMask that logs; the query with
    // the resulting empty mask adds none.
    EXPECT_EQ(ErrorCount(log), 6);
    EXPECT_TRUE(log.Contains("\"NoSuchLayer\" does not exist"));
}

}  // namespace
}  // namespace aha::physics::test
