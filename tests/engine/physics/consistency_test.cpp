// Randomised scenes checked against a direct computation in each object's own frame: every
// query, after moves, turns, toggles and re-parenting, finds exactly the colliders the geometry
// says, in the documented order, and the same session twice gives the same answers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace aha::physics::test {
namespace {

struct Expectation {
    bool Hit = false;
    bool NearEdge = false;  // too close to call under float rounding; the case is skipped
};

// Distance from `p` (the object's local frame) to the collider, in local units.
float LocalDistance(const Collider2D& collider, Vec2 p) {
    if (const auto* box = dynamic_cast<const BoxCollider2D*>(&collider)) {
        Vec2 d = p - box->Offset;
        float dx = std::max(std::fabs(d.x) - box->Size.x / 2, 0.0f);
        float dy = std::max(std::fabs(d.y) - box->Size.y / 2, 0.0f);
        return std::sqrt(dx * dx + dy * dy);
    }
    const auto* circle = dynamic_cast<const CircleCollider2D*>(&collider);
    return std::max(Vec2::Distance(p, circle->Offset) - circle->Radius, 0.0f);
}

// Uniform scales only, so that the object's inverse matrix is exactly the frame the physics world
// bakes the lossy scale into.
Expectation Expect(const Collider2D& collider, Vec2 centre, float radius) {
    const Transform& t = collider.GetTransform();
    float scale = std::fabs(t.LossyScale().x);
    Vec2 local = t.InverseTransformPoint(Vec3(centre)).xy();
    float gap = LocalDistance(collider, local) * scale - radius;
    return {gap <= 0, std::fabs(gap) < 1e-3f};
}

struct Session {
    std::vector<std::vector<std::string>> Answers;
    int Compared = 0;
};

Session RunSession(uint64_t seed) {
    World world(seed);
    Random& random = world.GetRandom();
    std::vector<GameObject*> parents;
    for (int i = 0; i < 4; ++i) {
        GameObject& p =
            Spawn(world, "parent", {random.Range(-2.0f, 2.0f), random.Range(-2.0f, 2.0f)}, 0);
        float s = random.Range(0.5f, 2.0f);
        p.GetTransform().SetLocalScale({s, s, 1});
        p.GetTransform().SetLocalRotation(random.Range(0.0f, 360.0f));
        parents.push_back(&p);
    }
    std::vector<Collider2D*> colliders;
    for (int i = 0; i < 120; ++i) {
        std::string name = "c" + std::to_string(i);
        GameObject* parent = parents[static_cast<size_t>(random.Range(0, 4))];
        GameObject& o =
            Spawn(world, name.c_str(), {random.Range(-4.0f, 4.0f), random.Range(-4.0f, 4.0f)},
                  random.Range(0, 4), parent);
        o.GetTransform().SetLocalRotation(random.Range(0.0f, 360.0f));
        if (i % 2 == 0) {
            colliders.push_back(&o.AddComponent<BoxCollider2D>(
                Vec2{random.Range(0.2f, 2.0f), random.Range(0.2f, 2.0f)},
                Vec2{random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f)}));
        } else {
            colliders.push_back(&o.AddComponent<CircleCollider2D>(random.Range(0.1f, 1.0f)));
        }
    }
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    Session session;
    for (int round = 0; round < 30; ++round) {
        // Shake the scene: moves, turns, rescales, toggles, layer changes, re-parenting.
        for (int k = 0; k < 20; ++k) {
            Collider2D* c =
                colliders[static_cast<size_t>(random.Range(0, static_cast<int>(colliders.size())))];
            GameObject& o = c->GetGameObject();
            switch (random.Range(0, 6)) {
                case 0:
                    o.GetTransform().SetLocalPosition(
                        {random.Range(-4.0f, 4.0f), random.Range(-4.0f, 4.0f), 0});
                    break;
                case 1:
                    o.GetTransform().SetLocalRotation(random.Range(0.0f, 360.0f));
                    break;
                case 2: {
                    float s = random.Range(0.3f, 2.0f);
                    o.GetTransform().SetLocalScale({s, s, 1});
                } break;
                case 3:
                    c->SetEnabled(!c->Enabled());
                    break;
                case 4:
                    o.Layer = random.Range(0, 4);
                    break;
                case 5:
                    o.GetTransform().SetParent(
                        &parents[static_cast<size_t>(random.Range(0, 4))]->GetTransform());
                    break;
            }
        }
        if (round % 5 == 0) {
            GameObject* p = parents[static_cast<size_t>(random.Range(0, 4))];
            p->SetActive(!p->ActiveSelf());
        }
        for (int q = 0; q < 40; ++q) {
            Vec2 centre{random.Range(-6.0f, 6.0f), random.Range(-6.0f, 6.0f)};
            float radius = q % 2 == 0 ? 0.0f : random.Range(0.0f, 1.0f);
            int mask = random.Range(1, 16);
            auto hits = radius == 0 ? physics.OverlapPoint(centre, mask)
                                    : physics.OverlapCircle(centre, radius, mask);

            // Expected: walk the hierarchy in draw order, keep what the geometry says, put the
            // top (last drawn) first.
            std::vector<std::string> expected;
            bool ambiguous = false;
            world.ForEachObject([&](GameObject& o) {
                if (!o.ActiveInHierarchy()) return;
                for (Collider2D* c : o.GetComponents<Collider2D>()) {
                    if (!c->Enabled() || !(mask & (1 << o.Layer))) continue;
                    Expectation e = Expect(*c, centre, radius);
                    ambiguous |= e.NearEdge;
                    if (e.Hit) expected.insert(expected.begin(), o.Name);
                }
            });
            std::vector<std::string> got = Names(hits);
            session.Answers.push_back(got);
            if (ambiguous) continue;
            ++session.Compared;
            EXPECT_EQ(got, expected) << "seed " << seed << " round " << round << " query " << q;
        }
    }
    return session;
}

TEST(PhysicsConsistency, RandomScenesMatchTheGeometryAndTheDrawOrder) {
    Session first = RunSession(11);
    EXPECT_GT(first.Compared, 1000);
    RunSession(12345);
}

TEST(PhysicsConsistency, TheSameSessionTwiceGivesTheSameAnswers) {
    EXPECT_EQ(RunSession(77).Answers, RunSession(77).Answers);
}

}  // namespace
}  // namespace aha::physics::test
