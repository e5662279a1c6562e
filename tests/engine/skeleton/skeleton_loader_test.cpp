/*
 * Checks that skeleton JSON turns into the expected bones, slots, attachments, animations and mix
 * times, and that bad input gives no data but log lines saying where the problem lies. Tests enter
 * either through LoadSkeletonData with a path on disk or through ParseSkeletonData with inline
 * text and a name used in the messages. Because problems are reported by logging and a false
 * result, tests that expect them create a LogCapture before the call and then search its lines.
 * The last test hands such a failed result to Skeleton and AnimationState to check that both cope
 * with it.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_loader.h"
#include "skeleton_test_util.h"

namespace aha::skeleton {
namespace {

using testing::FixturePath;
using testing::LoadFixture;

// The expected values mirror basic.json, so an edit to that fixture has to be matched here. The
// Skeleton tests load the same file and depend on the same bones, slots and animations.
TEST(SkeletonLoader, ReadsBonesSlotsAttachmentsAnimationsAndMixes) {
    auto data = LoadFixture("basic.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Name, "basic");
    EXPECT_EQ(data->SourcePath, FixturePath("basic.json"));

    ASSERT_EQ(data->Bones.size(), 4u);
    // Parent is an index into the same Bones list, with -1 for a bone that has no parent. Here arm
    // sits at index 2 and points back to index 1; a parent has to be listed before its children.
    const BoneData& arm = data->Bones[2];
    EXPECT_EQ(arm.Name, "arm");
    EXPECT_EQ(arm.Parent, 1);
    EXPECT_FLOAT_EQ(arm.Y, 5);
    EXPECT_FLOAT_EQ(arm.Rotation, 90);
    EXPECT_FLOAT_EQ(arm.Length, 4);
    EXPECT_EQ(data->Bones[0].Parent, -1);
    EXPECT_FLOAT_EQ(data->Bones[3].ScaleX, 2);
    EXPECT_FLOAT_EQ(data->Bones[1].ScaleY, 1);  // default

    ASSERT_EQ(data->Slots.size(), 4u);
    const SlotData& hand = data->Slots[2];
    EXPECT_EQ(hand.Bone, 3);
    // An eight-digit colour is passed with the flag set, while six-digit ones, such as the cap's
    // tint below, leave it out.
    EXPECT_EQ(hand.SetupColor, Color::Hex(0xff000080, true));
    // This must stop the test on failure: a SetupAttachment of -1 would turn into a huge size_t in
    // the cast below and index far outside Attachments.
    ASSERT_GE(hand.SetupAttachment, 0);
    const Attachment& palm = hand.Attachments[static_cast<size_t>(hand.SetupAttachment)];
    EXPECT_EQ(palm.Kind, AttachmentKind::Sprite);
    EXPECT_EQ(palm.Image, "sprites/palm.png");
    EXPECT_FLOAT_EQ(palm.X, 0.5f);
    EXPECT_FLOAT_EQ(palm.Rotation, 90);
    EXPECT_FLOAT_EQ(palm.Width, 1);
    EXPECT_FLOAT_EQ(palm.Tint.a, 128 / 255.0f);
    EXPECT_EQ(data->Slots[3].SetupAttachment, -1);  // no setup attachment

    const SlotData& face = data->Slots[1];
    ASSERT_EQ(face.Attachments.size(), 2u);
    EXPECT_EQ(face.Attachments[0].Name, "calm");  // authored order is kept
    EXPECT_EQ(face.Attachments[0].Kind, AttachmentKind::Ellipse);
    EXPECT_EQ(face.Attachments[1].Kind, AttachmentKind::RoundedRectangle);
    EXPECT_FLOAT_EQ(face.Attachments[1].Radius, 0.25f);
    const SlotData& hat = data->Slots[3];
    const Attachment* cap = hat.FindAttachment("cap");
    const Attachment* brim = hat.FindAttachment("brim");
    // FindAttachment gives a pointer, so both results are asserted before the lines below
    // dereference them.
    ASSERT_TRUE(cap && brim);
    EXPECT_EQ(cap->Kind, AttachmentKind::Polygon);
    ASSERT_EQ(cap->Points.size(), 3u);
    EXPECT_EQ(cap->Points[2], (Vec2{0.5f, 1}));
    EXPECT_EQ(cap->Tint, Color::Hex(0x00ff00));
    EXPECT_EQ(brim->Kind, AttachmentKind::Polyline);
    EXPECT_FLOAT_EQ(brim->LineWidth, 0.1f);
    EXPECT_EQ(data->Slots[0].Attachments[0].Tint, Color::Hex(0x336699));

    ASSERT_EQ(data->Animations.size(), 4u);
    const Animation* idle = data->FindAnimation("idle");
    const Animation* smile = data->FindAnimation("smile");
    const Animation* jump = data->FindAnimation("jump");
    ASSERT_TRUE(idle && smile && jump);
    EXPECT_FLOAT_EQ(idle->Duration, 2);  // time of the last key
    EXPECT_FLOAT_EQ(smile->Duration, 0.5f);
    ASSERT_EQ(jump->Translates.size(), 1u);
    EXPECT_EQ(jump->Translates[0].Keys[0].Curve, CurveType::Stepped);
    EXPECT_EQ(jump->Translates[0].Keys[1].Value, (Vec2{0, 4}));  // x defaults to 0
    ASSERT_EQ(smile->Attachments.size(), 2u);
    // An attachment key stores an index rather than a name, with -1 meaning that nothing is shown,
    // the same marker SetupAttachment uses.
    EXPECT_EQ(smile->Attachments[0].Keys[1].AttachmentIndex, -1);  // null hides

    const Animation* wave = data->FindAnimation("wave");
    // Mix times are looked up by animation index and depend on direction: idle to wave takes 0.5,
    // while wave to idle has no time of its own in the data and gives 0.
    EXPECT_FLOAT_EQ(data->Mixes.Get(idle->Index, wave->Index), 0.5f);
    EXPECT_FLOAT_EQ(data->Mixes.Get(wave->Index, idle->Index), 0);
}

struct BrokenCase {
    const char* Json;
    const char* Expected;  // a fragment of one error line
};

// Holds no state; it only ties the BrokenCase parameter type to the TEST_P below, which runs once
// for each case in the list.
class SkeletonLoaderBrokenData : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(SkeletonLoaderBrokenData, IsRefusedWithAnErrorNamingTheFileAndField) {
    LogCapture capture;
    auto data = ParseSkeletonData(GetParam().Json, "case.json");
    EXPECT_FALSE(data);
    EXPECT_TRUE(capture.Contains(GetParam().Expected))
        << "expected a line containing: " << GetParam().Expected;
    // Beyond the one expected fragment, every error line must carry the common prefix. Lines of
    // other levels are skipped. Calling rfind with position 0 can match only at the very start, so
    // a result of 0 means "starts with".
    for (const LogLine& line : capture.Lines()) {
        if (line.Level != LogLevel::Error) continue;
        EXPECT_EQ(line.Text.rfind("skeleton: case.json: ", 0), 0u) << line.Text;
    }
}

// Paths in the expected text are written as JSON pointers: list items appear by zero-based index,
// and a slash inside a key becomes ~1, so animation "a/b" is reported under /animations/a~1b. Each
// input is kept small so that one problem stands out; the polygon case, for example, has five
// coordinates, which is both odd and short of three points. For the range cases, 1e400 does not
// fit a double and fails as JSON, whereas 1e300 and 1e39 fit a double but exceed the float maximum
// of about 3.4e38, so they are reported by field.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonLoaderBrokenData,
    ::testing::Values(
        BrokenCase{R"({"bones": )", "case.json: not valid JSON"},
        BrokenCase{R"([1, 2])", "(top level): expected an object, found array"},
        BrokenCase{R"({"version": 2, "bones": []})", "/version: unsupported version 2"},
        BrokenCase{R"({"slots": []})", "/bones: missing"},
        BrokenCase{R"({"bones": []})", "/bones: a skeleton needs at least one bone"},
        BrokenCase{R"({"bones": [{"name": "root"}, {"name": "hand", "parent": "arm"}]})",
                   "/bones/1/parent: no bone named \"arm\" before this one"},
        BrokenCase{R"({"bones": [{"name": "root"}, {"name": "root"}]})",
                   "/bones/1/name: a bone named \"root\" already exists"},
        BrokenCase{R"({"bones": [{"parent": "x"}]})", "/bones/0/name: missing"},
        BrokenCase{R"({"bones": [{"name": "root", "x": "3"}]})",
                   "/bones/0/x: expected a number, found string"},
        BrokenCase{R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "arm"}]})",
                   "/slots/0/bone: no bone named \"arm\""},
        BrokenCase{
            R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": "red"}]})",
            "/slots/0/color: expected a colour string"},
        BrokenCase{
            R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "a"}]})",
            "/slots/0/attachment: slot \"s\" has no attachment named \"a\""},
        BrokenCase{R"({"bones": [{"name": "root"}], "attachments": {"s": {}}})",
                   "/attachments/s: no slot named \"s\""},
        BrokenCase{R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "attachments": {"s": {"a": {"type": "circle"}}}})",
                   "/attachments/s/a/type: unknown attachment type \"circle\""},
        BrokenCase{R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "attachments": {"s": {"a": {"type": "sprite", "width": 1, "height": 1}}}})",
                   "/attachments/s/a/image: missing"},
        BrokenCase{R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "attachments": {"s": {"a": {"type": "rectangle", "width": 0, "height": 1}}}})",
                   "/attachments/s/a/width: must be greater than 0"},
        BrokenCase{R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "attachments": {"s": {"a": {"type": "polygon", "points": [0, 0, 1, 0, 1]}}}})",
                   "/attachments/s/a/points: needs an even count of coordinates for at least 3"},
        BrokenCase{R"({"bones": [{"name": "root"}], "animations": {"go": {"bones": {"arm": {}}}}})",
                   "/animations/go/bones/arm: no bone named \"arm\""},
        BrokenCase{R"({"bones": [{"name": "root"}], "animations": {"a/b": {"bones": {"root":
                      {"rotate": [{"time": 1}, {"time": 0.5}]}}}}})",
                   "/animations/a~1b/bones/root/rotate/1/time: keys must be in time order"},
        BrokenCase{R"({"bones": [{"name": "root"}], "animations": {"go": {"bones": {"root":
                      {"scale": [{"time": 0, "curve": "bezier"}]}}}}})",
                   "/animations/go/bones/root/scale/0/curve: unknown curve \"bezier\""},
        BrokenCase{R"({"bones": [{"name": "root"}], "animations": {"go": {"bones": {"root":
                      {"translate": []}}}}})",
                   "/animations/go/bones/root/translate: a timeline needs at least one key"},
        BrokenCase{
            R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "animations": {"go": {"slots": {"s": {"attachment": [{"time": 0, "name": "x"}]}}}}})",
            "/animations/go/slots/s/attachment/0/name: slot \"s\" has no attachment named \"x\""},
        BrokenCase{R"({"bones": [{"name": "root"}], "animations": {"go": {}},
                      "mix": {"pairs": [{"from": "go", "to": "stop", "duration": 1}]}})",
                   "/mix/pairs/0/to: no animation named \"stop\""},
        BrokenCase{R"({"bones": [{"name": "root"}], "mix": {"default": -1}})",
                   "/mix/default: must not be negative"},
        // Numbers beyond double range once threw out of the loader; beyond float range they
        // became infinities.
        BrokenCase{R"({"bones": [{"name": "root", "x": 1e400}]})", "case.json: not valid JSON"},
        BrokenCase{R"({"bones": [{"name": "root", "x": 1e300}]})",
                   "/bones/0/x: number out of range"},
        BrokenCase{R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                      "attachments": {"s": {"a": {"type": "polygon", "points": [0, 0, 1, 0, 1, 1e39]}}}})",
                   "/attachments/s/a/points/5: number out of range"}));

TEST(SkeletonLoader, ABoneListBeyondTheCapIsRefusedAndOneBelowLoads) {
    // Builds one unbranched chain in which each bone hangs from the one before it. For n = 3 it
    // yields b0, b1 with parent b0, and b2 with parent b1, so the depth of the hierarchy grows
    // along with the count.
    auto bones = [](size_t n) {
        std::string json = R"({"bones": [{"name": "b0"})";
        for (size_t i = 1; i < n; ++i) {
            json += ",{\"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" +
                    std::to_string(i - 1) + "\"}";
        }
        return json + "]}";
    };
    // Exactly 10000 is still accepted, and one more is refused. The last bone has index 9999, so
    // its parent must be 9998.
    auto data = ParseSkeletonData(bones(10000), "many.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Bones.back().Parent, 9998);
    LogCapture capture;
    EXPECT_FALSE(ParseSkeletonData(bones(10001), "many.json"));
    EXPECT_TRUE(capture.Contains("/bones: 10001 bones; at most 10000 are read"));
}

TEST(SkeletonLoader, DeepNestingIsRefusedBeforeAnythingWalksIt) {
    LogCapture capture;
    // The brackets balance, so the text is well-formed apart from its depth, and the message has
    // to come from the nesting limit. Code that recursed once per level over 100000 levels could
    // run out of stack.
    std::string deep = R"({"bones": [{"name": "root"}], "version": )" + std::string(100000, '[') +
                       std::string(100000, ']') + "}";
    EXPECT_FALSE(ParseSkeletonData(deep, "deep.json"));
    EXPECT_TRUE(capture.Contains("deep.json: not valid JSON: nested deeper than 256 levels"));
}

// Bones 1 and 2 each name a parent that does not exist. Both paths must be logged, so the loader
// has to carry on after the first error and refuse the data only at the end.
TEST(SkeletonLoader, ReportsEveryProblemOfAFileNotOnlyTheFirst) {
    LogCapture capture;
    auto data = ParseSkeletonData(
        R"({"bones": [{"name": "root"}, {"name": "a", "parent": "x"}, {"name": "b", "parent": "y"}]})",
        "two.json");
    EXPECT_FALSE(data);
    EXPECT_TRUE(capture.Contains("/bones/1/parent"));
    EXPECT_TRUE(capture.Contains("/bones/2/parent"));
}

TEST(SkeletonLoader, BrokenFilesAreRefusedNamingTheFileAndWhere) {
    struct Case {
        const char* File;
        const char* Expected;  // follows "skeleton: <path>: "
    };
    // broken_syntax.json is listed twice because each case checks one fragment: first the kind of
    // error, then the line number.
    for (Case c : {Case{"broken_syntax.json", "not valid JSON"},
                   Case{"broken_syntax.json", "line 4"},  // where the stray comma is
                   Case{"missing_parent.json", "/bones/1/parent: no bone named \"arm\""},
                   Case{"no_such_file.json", "cannot open the file"}}) {
        LogCapture capture;
        std::string path = FixturePath(c.File);
        EXPECT_FALSE(LoadSkeletonData(path)) << c.File;
        // Guards the access to element 0 below. Being an ASSERT, it also ends the whole test, so
        // later cases do not run after a failure here.
        ASSERT_FALSE(capture.Lines().empty()) << c.File;
        // Only the first captured line is examined, so the error in question has to be logged
        // before anything else.
        std::string line = capture.Lines()[0].Text;
        EXPECT_EQ(line.rfind("skeleton: " + path + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(c.Expected), std::string::npos) << line;
    }
}

// The misspelt key "roation" is deliberate. An unknown field must not stop the load, and the
// comment inside the text, which standard JSON does not permit, must be accepted.
TEST(SkeletonLoader, UnknownFieldOnlyWarnsAndCommentsAreAllowed) {
    LogCapture capture;
    auto data = ParseSkeletonData(R"({
        // the lid of the box
        "bones": [{"name": "root", "roation": 5}]
    })",
                                  "typo.json");
    ASSERT_TRUE(data);
    EXPECT_TRUE(capture.Has(LogLevel::Warning,
                            "skeleton: typo.json: /bones/0/roation: unknown field, ignored"));
    // The value 5 under the misspelt key is dropped, leaving Rotation at its default of 0.
    EXPECT_FLOAT_EQ(data->Bones[0].Rotation, 0);
}

TEST(SkeletonLoader, DataThatFailedToLoadGivesAnEmptySkeletonAndAStateThatRefusesSafely) {
    LogCapture capture;
    // A lone opening brace is incomplete JSON, so data is empty when it reaches both constructors.
    auto data = ParseSkeletonData("{", "broken.json");
    Skeleton skeleton(data);
    AnimationState state(data);
    EXPECT_TRUE(skeleton.Bones().empty());
    EXPECT_TRUE(skeleton.Slots().empty());
    // With no bones or slots these calls have nothing to work on; the check is simply that they
    // return normally.
    skeleton.SetToSetupPose();
    skeleton.UpdateWorldTransforms();
    // Without data no name can be found, so the call logs the name and returns null instead of a
    // track entry. Callers that use the entry have to check for that.
    EXPECT_EQ(state.SetAnimation(0, "quest", true), nullptr);
    EXPECT_TRUE(capture.Contains("SetAnimation: no animation named \"quest\""));
    // Nothing was started, so advancing time changes nothing and Apply reports false.
    state.Update(0.1f);
    EXPECT_FALSE(state.Apply(skeleton));
}

}  // namespace
}  // namespace aha::skeleton
