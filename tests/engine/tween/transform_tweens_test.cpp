/*
 * Drives the transform shortcuts and path tweens frame by frame and checks where the object stands
 * in local or world space. The fixture hangs a child below a parent, so a test can move or scale
 * the parent to make the two spaces differ. Each tween is created on the child's transform, the
 * world is stepped by whole 1/60 s frames, and the transform is read back. Where a halfway
 * position is checked the ease is linear, so it follows from the share of the duration gone by.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "tween_fixture.h"

namespace aha::tween {
namespace {

// The members are initialised in this order: child needs parent, and t refers into child. The
// world they live in belongs to the base class and is therefore built first.
class TransformTweensTest : public TweenTest {
protected:
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child", &parent);
    Transform& t = child.GetTransform();
};

// Compares component by component; a tolerance of 0 demands an exact match.
void ExpectNear(Vec3 a, Vec3 b, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST_F(TransformTweensTest, ShortcutsDriveTheirOwnProperty) {
    // Offset and scale make local and world values differ: world (14, 2, 0) is local (2, 1, 0)
    // here, so a shortcut writing to the wrong space misses its end.
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 1});
    struct Case {
        const char* Name;
        // A function, not a finished tween: the loop calls it after resetting the pose, so the
        // cases run one at a time on the shared transform.
        std::function<TweenHandle()> Make;
        std::function<Vec3()> Read;
        Vec3 End;
    };
    const std::vector<Case> cases = {
        {"Move (world)",
         [&] {
             return Move(t, {14, 2, 0}, 1);
         },
         [&] { return t.Position(); },
         {14, 2, 0}},
        {"LocalMove",
         [&] {
             return LocalMove(t, {1, 2, 3}, 1);
         },
         [&] { return t.LocalPosition(); },
         {1, 2, 3}},
        {"MoveY (world)", [&] { return MoveY(t, 6, 1); }, [&] { return t.Position(); }, {10, 6, 0}},
        {"LocalMoveX",
         [&] { return LocalMoveX(t, -1, 1); },
         [&] { return t.LocalPosition(); },
         {-1, 0, 0}},
        {"LocalMoveZ",
         [&] { return LocalMoveZ(t, 4, 1); },
         [&] { return t.LocalPosition(); },
         {0, 0, 4}},
        {"Scale (vector)",
         [&] {
             return Scale(t, Vec3{2, 3, 1}, 1);
         },
         [&] { return t.LocalScale(); },
         {2, 3, 1}},
        {"Scale (uniform)",
         [&] { return Scale(t, 0.5f, 1); },
         [&] { return t.LocalScale(); },
         {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        t.SetLocalPosition({0, 0, 0});
        t.SetLocalScale({1, 1, 1});
        TweenHandle h = c.Make();
        h.SetEase(Ease::Linear);
        Step(60);
        ExpectNear(c.Read(), c.End, 1e-5f, c.Name);
        EXPECT_FALSE(h.IsActive()) << c.Name;
    }
}

TEST_F(TransformTweensTest, AnchorPosMovesARectTransform) {
    t.MakeRect();
    t.SetAnchoredPosition({100, 50});
    AnchorPos(t, {300, -50}, 1).SetEase(Ease::Linear);
    Step(30);
    EXPECT_NEAR(t.AnchoredPosition().x, 200, 1e-3);
    EXPECT_NEAR(t.AnchoredPosition().y, 0, 1e-3);
    // Both tweens end on frame 60 and both drive y, the first towards -50. The end value 10 shows
    // that the tween created later writes last, while x still comes from the first.
    AnchorPosY(t, 10, 0.5f);
    Step(30);
    EXPECT_EQ(t.AnchoredPosition(), (Vec2{300, 10}));
}

TEST_F(TransformTweensTest, AnchorPosOnAPlainTransformMakesNoTween) {
    LogCapture log;
    // Keeps the expected error off stderr; the capture still receives it.
    log::SetStderrEnabled(false);
    TweenHandle h = AnchorPos(t, {1, 1}, 1);
    log::SetStderrEnabled(true);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "tween AnchorPos: 'child' has no rect transform; no tween made"));
}

TEST_F(TransformTweensTest, CatmullRomPathPassesThroughItsWaypointsInTime) {
    // Evenly spaced waypoints on a symmetric zigzag: at constant speed each one is reached at an
    // even share of the duration.
    std::vector<Vec3> points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}};
    t.SetPosition(points[0]);  // on the first waypoint: nothing prepended
    Path(t, points, 2, {.Type = PathType::CatmullRom}).SetEase(Ease::Linear);
    // Four equal stretches in 2 s make 30 frames each. The tolerance allows for small arc length
    // errors on the way, but the end must match exactly.
    for (size_t k = 1; k < points.size(); ++k) {
        Step(30);
        ExpectNear(t.Position(), points[k], 0.02f, "waypoint " + std::to_string(k));
    }
    ExpectNear(t.Position(), points.back(), 0, "end");
}

TEST_F(TransformTweensTest, LinearPathMovesAtConstantSpeedFromTheCurrentPosition) {
    // The object stands away from the first waypoint, so its position is prepended: the walk is
    // (0,0) → (3,0) → (3,4) → (0,4), 10 units in 1 s.
    t.SetPosition({0, 0, 0});
    Path(t, {{3, 0, 0}, {3, 4, 0}, {0, 4, 0}}, 1).SetEase(Ease::Linear);
    Vec3 previous = t.Position();
    for (int frame = 1; frame <= 60; ++frame) {
        Step(1);
        Vec3 now = t.Position();
        // Straight steps are 10/60 long; steps that turn a corner are shorter.
        EXPECT_LE(Vec3::Distance(previous, now), 10.0f / 60 + 1e-4f) << frame;
        // At 10 units per second frame 12 is 2 units along, and frame 30 is 5 units along: 3 to
        // the corner and 2 up.
        if (frame == 12) ExpectNear(now, {2, 0, 0}, 1e-4f);
        if (frame == 30) ExpectNear(now, {3, 2, 0}, 1e-4f);
        previous = now;
    }
    ExpectNear(t.Position(), {0, 4, 0}, 1e-6f);
}

TEST_F(TransformTweensTest, LocalPathWalksInTheParentsSpace) {
    parent.GetTransform().SetPosition({10, 10, 0});
    t.SetLocalPosition({0, 0, 0});
    // The first waypoint equals the current local position, so the path is just the 2 unit line
    // and its middle is (0, 1, 0), to which the parent adds (10, 10, 0).
    LocalPath(t, {{0, 0, 0}, {0, 2, 0}}, 1, {.Type = PathType::CatmullRom}).SetEase(Ease::Linear);
    Step(30);
    ExpectNear(t.LocalPosition(), {0, 1, 0}, 1e-3f);
    ExpectNear(t.Position(), {10, 11, 0}, 1e-3f);
}

TEST_F(TransformTweensTest, RelativePathWaypointsAreOffsets) {
    t.SetPosition({5, 5, 0});
    Path(t, {{1, 0, 0}}, 1).SetRelative().SetEase(Ease::Linear);
    Step(60);
    ExpectNear(t.Position(), {6, 5, 0}, 1e-6f);
}

TEST_F(TransformTweensTest, AnInfiniteRestartPathStartsAgainFromItsFirstPoint) {
    t.SetLocalPosition({0, 0, 0});
    LocalPath(t, {{0, 0, 0}, {2, 0, 0}}, 1).SetEase(Ease::Linear).SetLoops(-1);
    // 1.5 s is halfway through the second loop, hence x = 1 again.
    Step(90);
    ExpectNear(t.LocalPosition(), {1, 0, 0}, 1e-3f);
}

// Starts a tween in its first Update.
class Starter final : public Component {
    AHA_COMPONENT(Starter)
public:
    TweenHandle Made;

protected:
    void Update() override {
        // An empty handle tests false, so the first Update creates the tween.
        if (!Made) Made = MoveX(GetTransform(), 1, 1);
    }
};

TEST_F(TransformTweensTest, ATweenCreatedInAnUpdateMovesInThatFramesPass) {
    auto& starter = box.AddComponent<Starter>();
    // The tween pass follows the Updates within a frame, which gives the new tween one full frame
    // of time already in this step.
    Step(1);
    EXPECT_NEAR(starter.Made.Elapsed(), kFrame, 1e-7);
}

TEST_F(TransformTweensTest, DestroyingTheObjectMidTweenStopsItWithoutTouchingIt) {
    int completed = 0, killed = 0;
    Move(t, {5, 5, 0}, 1).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    Scale(t, 3, 1).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    Step(20);
    world.Destroy(parent);  // the child goes with it
    // Runs well past the 1 s duration, so a surviving tween would have completed by now.
    Step(60);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 2);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
}  // namespace aha::tween
