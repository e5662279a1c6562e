/*
 * Samples single animations directly with Animation::Apply, without tracks or fades. Most tests
 * build a one-bone skeleton from JSON text through OneBone, apply its animation at a chosen time
 * and compare the local bone or slot values. Keyed values are relative to the setup pose for
 * bones: rotation and translation are added, scale is multiplied. Apply works on the pose the
 * skeleton already has, so repeated calls on one skeleton can build on each other.
 */
#include <gtest/gtest.h>

#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_loader.h"
#include "skeleton_test_util.h"

namespace aha::skeleton {
namespace {

using testing::LoadFixture;

// One bone "b" (setup rotation 10, position (1, 2), scale (2, 3)) and one slot "s" with
// attachments "x" and "y"; `animations` is the JSON text of the animations object.
std::shared_ptr<const SkeletonData> OneBone(const std::string& animations) {
    std::string text =
        R"({"bones": [{"name": "b", "x": 1, "y": 2, "rotation": 10, "scaleX": 2, "scaleY": 3}],
        "slots": [{"name": "s", "bone": "b", "attachment": "x"}],
        "attachments": {"s": {"x": {"type": "ellipse", "width": 1, "height": 1},
                              "y": {"type": "rectangle", "width": 1, "height": 1}}},
        "animations": )" +
        animations + "}";
    auto data = ParseSkeletonData(text, "one_bone.json");
    // ASSERT cannot be used in a function that returns a value, so a parse failure is only
    // recorded here. Callers check the pointer before they use it.
    EXPECT_TRUE(data);
    return data;
}

struct RotationCase {
    const char* Keys;  // the rotate timeline
    float Time;
    float Expected;  // bone rotation, setup (10) included
};

class AnimationRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(AnimationRotation, SamplesKeysWithTheirCurves) {
    // The text is left open after "rotate", the case's keys are spliced in, and the four closing
    // braces end b, bones, go and the animations object.
    auto data =
        OneBone(std::string(R"({"go": {"bones": {"b": {"rotate": )") + GetParam().Keys + "}}}}");
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    data->Animations[0].Apply(skeleton, GetParam().Time);
    // Compares directions rather than numbers, since a rotation of 190 may equally be stored as
    // -170.
    float turn = ShortestTurn(GetParam().Expected, skeleton.Bones()[0].Rotation);
    EXPECT_NEAR(turn, 0, 1e-3f) << "rotation " << skeleton.Bones()[0].Rotation;
}

constexpr const char* kLinear = R"([{"time": 0, "value": 0}, {"time": 1, "value": 40}])";
constexpr const char* kStepped =
    R"([{"time": 0, "value": 0, "curve": "stepped"}, {"time": 1, "value": 40}])";
// Has no key at 0. At 0.1 s it gives its first value, 10 + 20 = 30; at 0.75 s it is half way from
// 20 to 40, so 10 + 30 = 40.
constexpr const char* kLate = R"([{"time": 0.5, "value": 20}, {"time": 1, "value": 40}])";
// A quarter of the 20° turn is 5, so at 0.25 s the bone stands at 10 + 175 = 185.
constexpr const char* kAcrossHalfTurn =
    R"([{"time": 0, "value": 170}, {"time": 1, "value": -170}])";

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationRotation,
    ::testing::Values(RotationCase{kLinear, 0.0f, 10}, RotationCase{kLinear, 0.25f, 20},
                      RotationCase{kLinear, 0.5f, 30}, RotationCase{kLinear, 1.0f, 50},
                      RotationCase{kLinear, 5.0f, 50},  // after the last key: holds
                      RotationCase{kStepped, 0.0f, 10}, RotationCase{kStepped, 0.99f, 10},
                      RotationCase{kStepped, 1.0f, 50},  // jumps exactly at the next key
                      RotationCase{kLate, 0.1f, 30},     // before the first key: holds it
                      RotationCase{kLate, 0.75f, 40},
                      // 170 → -170 turns 20° through 180, not 340° back through 0.
                      RotationCase{kAcrossHalfTurn, 0.5f, 190},
                      RotationCase{kAcrossHalfTurn, 0.25f, 185}));

TEST(Animation, ShortestTurnTakesTheShortWayRound) {
    struct Case {
        float From, To, Turn;
    };
    // Results lie from -180 up to but not including 180: whole turns such as 720 vanish, and an
    // exact half turn comes out negative. From -170 to 170 the plain difference is 340, which
    // becomes -20.
    for (Case c : {Case{0, 90, 90}, Case{0, 270, -90}, Case{350, 10, 20}, Case{10, 350, -20},
                   Case{-170, 170, -20}, Case{0, 720, 0}, Case{0, 180, -180}}) {
        EXPECT_NEAR(ShortestTurn(c.From, c.To), c.Turn, 1e-4f) << c.From << " → " << c.To;
    }
}

TEST(Animation, TranslateAddsToAndScaleMultipliesTheSetupPose) {
    auto data = OneBone(R"({"go": {"bones": {"b": {
        "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 4, "y": -2}],
        "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 2, "x": 3, "y": 0}]}}}})");
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    // Half way between the keys the offset is (2, -1) and the factor (2, 0.5), so position (1, 2)
    // becomes (3, 1) and scale (2, 3) becomes (4, 1.5).
    data->Animations[0].Apply(skeleton, 1.0f);
    const Bone& bone = skeleton.Bones()[0];
    EXPECT_FLOAT_EQ(bone.X, 1 + 2);
    EXPECT_FLOAT_EQ(bone.Y, 2 - 1);
    EXPECT_FLOAT_EQ(bone.ScaleX, 2 * 2);
    EXPECT_FLOAT_EQ(bone.ScaleY, 3 * 0.5f);
    EXPECT_FLOAT_EQ(bone.Rotation, 10);  // not keyed: untouched
}

TEST(Animation, SlotKeysSwitchAttachmentsSteppedAndBlendColours) {
    auto data = OneBone(R"({"go": {"slots": {"s": {
        "attachment": [{"time": 0.5, "name": "y"}, {"time": 1, "name": null}],
        "color": [{"time": 0, "color": "000000ff"}, {"time": 1, "color": "ffffff00"}]}}}})");
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    const Animation& go = data->Animations[0];
    Slot& slot = skeleton.Slots()[0];
    const SlotData& slotData = data->Slots[0];

    go.Apply(skeleton, 0.25f);
    EXPECT_EQ(slot.Attachment, slotData.FindAttachment("y"));  // before the first key: first key
    EXPECT_NEAR(slot.Color.r, 0.25f, 1e-5f);
    EXPECT_NEAR(slot.Color.a, 0.75f, 1e-5f);
    // Attachments do not blend: "y" stays until the very time of the null key, which then empties
    // the slot.
    go.Apply(skeleton, 0.9f);
    EXPECT_EQ(slot.Attachment, slotData.FindAttachment("y"));
    go.Apply(skeleton, 1.0f);
    EXPECT_EQ(slot.Attachment, nullptr);
    EXPECT_EQ(slot.Color, (Color{1, 1, 1, 0}));
}

TEST(Animation, PartialAlphaMovesPartWayAndLeavesAttachmentsUnlessDiscrete) {
    auto data = OneBone(R"({"go": {"bones": {"b": {"rotate": [{"time": 0, "value": 80}]}},
                                  "slots": {"s": {"attachment": [{"time": 0, "name": "y"}]}}}})");
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    const Animation& go = data->Animations[0];
    go.Apply(skeleton, 0, {.Alpha = 0.25f, .Discrete = false});
    // The full target is 10 + 80 = 90. A quarter of the way from 10 adds 20.
    EXPECT_FLOAT_EQ(skeleton.Bones()[0].Rotation, 10 + 20);
    EXPECT_EQ(skeleton.Slots()[0].Attachment, data->Slots[0].FindAttachment("x"));
    go.Apply(skeleton, 0, {.Alpha = 0.5f, .Discrete = true});
    // The blend starts from the current 30, not from setup: half of the remaining 60 gives 60.
    // Discrete, not alpha, decides whether the attachment switches.
    EXPECT_FLOAT_EQ(skeleton.Bones()[0].Rotation, 30 + 30);
    EXPECT_EQ(skeleton.Slots()[0].Attachment, data->Slots[0].FindAttachment("y"));
}

TEST(Animation, DurationIsTheTimeOfTheLastKeyOfAnyTimeline) {
    auto data = OneBone(R"({"go": {"bones": {"b": {"rotate": [{"time": 0.4, "value": 1}]}},
                                  "slots": {"s": {"color": [{"time": 0}, {"time": 1.5}]}}},
                            "still": {}})");
    ASSERT_TRUE(data);
    // The colour timeline's 1.5 s outlasts the rotation's 0.4 s. An animation without timelines
    // lasts 0 s.
    EXPECT_FLOAT_EQ(data->FindAnimation("go")->Duration, 1.5f);
    EXPECT_FLOAT_EQ(data->FindAnimation("still")->Duration, 0);
}

TEST(Animation, AppliedToASkeletonOfOtherDataTouchesNothingOutOfRange) {
    auto big = LoadFixture("basic.json");
    auto small = OneBone("{}");
    ASSERT_TRUE(big && small);
    // This skeleton has a single bone and a single slot, so the indices keyed by the animations
    // below lie past its ends and must be skipped.
    Skeleton skeleton(small);
    big->FindAnimation("jump")->Apply(skeleton, 0.5f);   // keys bone 1: absent here
    big->FindAnimation("smile")->Apply(skeleton, 0.5f);  // keys slots 1 and 3: absent here
    EXPECT_FLOAT_EQ(skeleton.Bones()[0].X, 1);
}

}  // namespace
}  // namespace aha::skeleton
