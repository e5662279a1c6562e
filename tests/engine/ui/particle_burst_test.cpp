/*
 * Exercises a particle burst through its settings, its particle list and its mesh, with frames of
 * 1/60 s. MakeBurst hands back an inactive burst; a test adjusts the settings first and then
 * activates the object, which emits the particles at once. From there frames age them until they
 * die, and the tests compare counts, speeds and positions with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/particle_burst.h"
#include "tests/engine/ui/ui_fixture.h"

namespace aha::ui {
namespace {

using test::kFrame;
using test::UiScene;

ParticleBurst& MakeBurst(UiScene& scene) {
    GameObject& o = scene.Rect("burst", {});
    // Switched off before the component is added, because enabling starts the burst: the settings
    // below, and those a test adds, must be in place by then.
    o.SetActive(false);
    ParticleBurst& b = o.AddComponent<ParticleBurst>();
    b.Count = 30;
    b.Lifetime = {0.5f, 1.0f};
    b.Speed = {100, 200};
    return b;
}

TEST(ParticleBurst, PlayEmitsCountParticlesThatAllDieWithinTheLongestLifetime) {
    UiScene scene;
    ParticleBurst& burst = MakeBurst(scene);
    EXPECT_FALSE(burst.IsPlaying());
    burst.GetGameObject().SetActive(true);  // PlayOnEnable
    ASSERT_EQ(burst.Particles().size(), 30u);
    EXPECT_TRUE(burst.IsPlaying());
    for (const Particle& p : burst.Particles()) {
        EXPECT_GE(p.Lifetime, 0.5f);
        EXPECT_LE(p.Lifetime, 1.0f);
        float speed = p.Velocity.Length();
        EXPECT_GE(speed, 100 - 1e-3f);
        EXPECT_LE(speed, 200 + 1e-3f);
    }
    // Halfway through the range some are gone and some remain.
    for (int i = 0; i < 45; ++i) scene.Frame();
    // 45 frames are 0.75 s, the middle of the 0.5 to 1 s range; the 16 below make 61 frames, about
    // 1.017 s, beyond the longest lifetime.
    EXPECT_LT(burst.Particles().size(), 30u);
    EXPECT_GT(burst.Particles().size(), 0u);
    for (const Particle& p : burst.Particles()) EXPECT_LT(p.Age, p.Lifetime);
    for (int i = 0; i < 16; ++i) scene.Frame();  // past 1 s
    EXPECT_TRUE(burst.Particles().empty());
    EXPECT_FALSE(burst.IsPlaying());
}

TEST(ParticleBurst, PlayRestartsFromTheStart) {
    UiScene scene;
    ParticleBurst& burst = MakeBurst(scene);
    burst.GetGameObject().SetActive(true);
    for (int i = 0; i < 20; ++i) scene.Frame();
    // Only 0.33 s have passed, less than the shortest lifetime, so the first 30 particles are
    // still alive. Play must drop them, or the list would hold 60.
    burst.Play();
    ASSERT_EQ(burst.Particles().size(), 30u);
    for (const Particle& p : burst.Particles()) {
        EXPECT_EQ(p.Age, 0);
        EXPECT_EQ(p.Position, (Vec2{0, 0}));
    }
}

TEST(ParticleBurst, SameSeedGivesTheSameBurst) {
    auto run = [] {
        UiScene scene;
        ParticleBurst& burst = MakeBurst(scene);
        burst.GetGameObject().SetActive(true);
        for (int i = 0; i < 10; ++i) scene.Frame();
        // Returned by value, so the particles outlive the scene that made them.
        return burst.Particles();
    };
    std::vector<Particle> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Position, b[i].Position);
        EXPECT_EQ(a[i].Lifetime, b[i].Lifetime);
    }
}

TEST(ParticleBurst, SpreadAndGravityShapeTheFlight) {
    UiScene scene;
    ParticleBurst& burst = MakeBurst(scene);
    burst.Direction = 90;
    burst.SpreadAngle = 0;  // straight up
    burst.Gravity = {0, -400};
    burst.Speed = {200, 200};
    burst.Lifetime = {2, 2};
    burst.GetGameObject().SetActive(true);
    for (const Particle& p : burst.Particles()) {
        EXPECT_NEAR(p.Velocity.x, 0, 1e-3f);
        EXPECT_NEAR(p.Velocity.y, 200, 1e-3f);
    }
    for (int i = 0; i < 30; ++i) scene.Frame();  // 0.5 s: 200 − 400·0.5 = 0, at the top
    for (const Particle& p : burst.Particles()) {
        EXPECT_NEAR(p.Velocity.y, 0, 1e-2f);
        EXPECT_NEAR(p.Position.x, 0, 1e-3f);
        // 200·0.5 − ½·400·0.5² = 50, less the fixed step's error (48.3).
        EXPECT_GT(p.Position.y, 47);
        // The step updates velocity before position: (30·200 − 400/60·465)/60 ≈ 48.3, where 465 is
        // 1 + 2 + … + 30. Moving first would give about 51.7 and break this bound.
        EXPECT_LT(p.Position.y, 50.5f);
    }
}

TEST(ParticleBurst, SizesAndColoursBlendOverLife) {
    UiScene scene;
    ParticleBurst& burst = MakeBurst(scene);
    burst.Count = 1;
    burst.Lifetime = {1, 1};
    burst.Shape = ParticleShape::Square;
    burst.StartSize = 40;
    burst.EndSize = 0;
    burst.StartColor = {1, 0, 0, 1};
    burst.EndColor = {0, 0, 1, 0};
    burst.GetGameObject().SetActive(true);
    // Half of a 1 s life: size goes from 40 to 20, red from 1 to 0.5 and alpha from 1 to 0.5.
    burst.Simulate(0.5f);
    render::Mesh mesh;
    burst.AppendMesh(mesh, 1);
    ASSERT_FALSE(mesh.Vertices.empty());
    EXPECT_NEAR(mesh.Vertices[0].Color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(mesh.Vertices[0].Color.a, 0.5f, 1e-4f);
    // The first vertex has to be the square's centre: from there the farthest corner is 20·√2/2 ≈
    // 14.14 away, while from a corner it would be 28.28.
    Vec2 c = mesh.Vertices[0].Position;
    float farthest = 0;
    for (const auto& v : mesh.Vertices)
        farthest = std::max(farthest, Vec2::Distance(v.Position, c));
    EXPECT_NEAR(farthest, 20 * std::sqrt(2.0f) * 0.5f,
                1e-3f);  // half of a 20-wide square's diagonal
}

TEST(ParticleBurst, BadCountIsClampedAndLogged) {
    UiScene scene;
    ParticleBurst& burst = MakeBurst(scene);
    burst.Count = -5;
    // Capturing must begin before activation, which is when the count is checked.
    LogCapture log;
    burst.GetGameObject().SetActive(true);
    EXPECT_TRUE(burst.Particles().empty());
    EXPECT_TRUE(log.Contains("ParticleBurst 'burst': Count -5"));
}

}  // namespace
}  // namespace aha::ui
