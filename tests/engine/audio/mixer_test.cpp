/*
 * Checks the mixer from two sides: built by hand through Mixer::Create and AddGroup, and built by
 * ParseMixer from JSON. Groups form a tree under Master and are named by slash-separated paths. An
 * exposed parameter is a named handle on the volume of one group, set in decibels and read back
 * either as decibels or as the linear EffectiveGain, which includes the gain of the group's
 * ancestors. LogCapture separates the two ways a call can fail: asking for an unknown parameter is
 * silent, while a refused edit or a broken asset writes an error.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/decibel.h"
#include "engine/audio/mixer_loader.h"
#include "engine/core/log.h"
#include "tests/engine/audio/audio_test_support.h"

namespace aha::audio {
namespace {

// Keeps the order of the input, so comparing the result checks the order of the groups as well as
// which ones are present.
std::vector<std::string> Paths(const std::vector<GroupPtr>& groups) {
    std::vector<std::string> out;
    out.reserve(groups.size());
    for (const auto& g : groups) out.push_back(g->FullPath());
    return out;
}

// Leaves Master without a parameter, which the tests below rely on when they use "MasterVol" as an
// unknown name. The checks here are EXPECT rather than ASSERT because a fatal assertion can only
// be used in a function that returns void.
std::shared_ptr<Mixer> GameMixer() {
    auto mix = Mixer::Create("MainMix");
    auto music = mix->AddGroup(*mix->Master(), "Music");
    auto sfx = mix->AddGroup(*mix->Master(), "SFX");
    EXPECT_TRUE(mix->ExposeParameter("MusicVol", *music));
    EXPECT_TRUE(mix->ExposeParameter("SFXVol", *sfx));
    return mix;
}

// The search text is compared with the whole path, not the group's own name. "hild" therefore
// finds Grandchild as well as Child, since "Master/Child/Grandchild" contains it through its
// parent's part.
TEST(Mixer, SubPathLookupMatchesAnySubstringOfFullPathsInCreationOrder) {
    auto mix = Mixer::Create();
    auto child = mix->AddGroup(*mix->Master(), "Child");
    ASSERT_TRUE(child);
    ASSERT_TRUE(mix->AddGroup(*child, "Grandchild"));
    struct Case {
        const char* SubPath;
        std::vector<std::string> Expected;
    };
    // "/" skips the root because the path "Master" has no slash in it, while every group below it
    // has at least one.
    const Case cases[] = {
        {"hild", {"Master/Child", "Master/Child/Grandchild"}},
        {"randchi", {"Master/Child/Grandchild"}},
        {"Master", {"Master", "Master/Child", "Master/Child/Grandchild"}},
        {"/", {"Master/Child", "Master/Child/Grandchild"}},
        {"", {"Master", "Master/Child", "Master/Child/Grandchild"}},
        {"CHILD", {}},  // case-sensitive
        {"Music", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Paths(mix->FindMatchingGroups(c.SubPath)), c.Expected) << '"' << c.SubPath << '"';
    }
}

// Zeta is added before Alpha so that creation order and alphabetical order disagree; a sorted
// result would put Master/Alpha/Music first and fail.
TEST(Mixer, MatchingOrderIsCreationOrderNotAlphabetical) {
    auto mix = Mixer::Create();
    mix->AddGroup("Master", "Zeta");
    mix->AddGroup("Master", "Alpha");
    mix->AddGroup("Master/Zeta", "Music");
    mix->AddGroup("Master/Alpha", "Music");
    EXPECT_EQ(Paths(mix->FindMatchingGroups("Music")),
              (std::vector<std::string>{"Master/Zeta/Music", "Master/Alpha/Music"}));
}

TEST(Mixer, SettingAParameterThatIsNotExposedReturnsFalseAndChangesNothing) {
    auto mix = GameMixer();
    LogCapture log;
    EXPECT_FALSE(mix->SetFloat("MasterVol", -80.0f));
    EXPECT_FALSE(mix->SetFloat("musicvol", -80.0f));  // names are case-sensitive
    EXPECT_FALSE(mix->SetFloat("", -80.0f));
    EXPECT_FALSE(mix->GetFloat("MasterVol").has_value());
    EXPECT_FALSE(mix->ClearFloat("MasterVol"));
    // Exact equality works here because every group sits at 0 dB, which is a gain of exactly 1. If
    // one of the refused -80 dB writes had reached a group, its gain would have dropped to 0.
    for (const auto& g : mix->Groups()) EXPECT_EQ(g->EffectiveGain(), 1.0f) << g->FullPath();
    EXPECT_TRUE(log.Lines().empty()) << "a missing parameter is an answer, not an error";
}

// A group has an asset value and, once SetFloat is called, a script value that hides it. The
// numbers trace both: the asset value starts at -3, the script sets -10, the asset is edited to -1
// underneath, and clearing shows -1.
TEST(Mixer, ExposedParameterDrivesItsGroupUntilCleared) {
    auto mix = Mixer::Create();
    auto music = mix->AddGroup("Master", "Music", -3.0f);
    ASSERT_TRUE(mix->ExposeParameter("MusicVol", *music));
    // Before any SetFloat call, the parameter reads as the group's asset volume.
    EXPECT_EQ(mix->GetFloat("MusicVol"), -3.0f);

    EXPECT_TRUE(mix->SetFloat("MusicVol", -10.0f));
    EXPECT_EQ(mix->GetFloat("MusicVol"), -10.0f);
    // A gain is 10^(dB/20), so -10 dB gives 10^-0.5, about 0.31623.
    EXPECT_NEAR(music->EffectiveGain(), 0.31623f, 1e-5f);

    // An asset edit does not override what a script has set...
    mix->SetDefaultVolume(*music, -1.0f);
    EXPECT_EQ(music->VolumeDb(), -10.0f);
    // ...and ClearFloat hands the group back to the asset value.
    EXPECT_TRUE(mix->ClearFloat("MusicVol"));
    // The result is -1, not the -3 the group was created with, so the edit made while the script
    // value was in force was stored and not dropped.
    EXPECT_EQ(mix->GetFloat("MusicVol"), -1.0f);
    EXPECT_NEAR(music->EffectiveGain(), DbToGain(-1.0f), 1e-6f);
}

TEST(Mixer, ParameterValuesAreClampedToTheDecibelRange) {
    auto mix = GameMixer();
    struct Case {
        float Set;
        float Stored;
        float Gain;
    };
    // Stored values stay within -80 to 20 dB, so -200 is kept as -80 and 35 as 20. The gain
    // follows the stored value: 20 dB gives 10^(20/20) = 10, and 6 dB gives 10^0.3, about 1.99526.
    const Case cases[] = {
        {-200.0f, -80.0f, 0.0f}, {-80.0f, -80.0f, 0.0f}, {0.0f, 0.0f, 1.0f},
        {6.0f, 6.0f, 1.99526f},  {20.0f, 20.0f, 10.0f},  {35.0f, 20.0f, 10.0f},
    };
    auto sfx = mix->FindGroup("Master/SFX");
    for (const Case& c : cases) {
        ASSERT_TRUE(mix->SetFloat("SFXVol", c.Set));
        EXPECT_EQ(mix->GetFloat("SFXVol"), c.Stored) << c.Set;
        EXPECT_NEAR(sfx->EffectiveGain(), c.Gain, 1e-4f) << c.Set;
    }
    // NaN is refused instead of clamped. The 20 read back next is what the last table row left
    // behind, when 35 was cut to 20.
    EXPECT_FALSE(mix->SetFloat("SFXVol", std::nanf("")));
    EXPECT_EQ(mix->GetFloat("SFXVol"), 20.0f);
}

// Multiplying gains is the same as adding decibels along the path: Stingers ends at -6 - 6 + 6 =
// -6 dB, while SFX only inherits Master's -6 dB.
TEST(Mixer, GroupGainMultipliesDownTheTree) {
    auto mix = Mixer::Create("M", -6.0f);
    auto music = mix->AddGroup("Master", "Music", -6.0f);
    auto stingers = mix->AddGroup(*music, "Stingers", 6.0f);
    auto sfx = mix->AddGroup("Master", "SFX");
    ASSERT_TRUE(mix->ExposeParameter("MasterVol", *mix->Master()));
    ASSERT_TRUE(mix->ExposeParameter("MusicVol", *music));

    const float half = DbToGain(-6.0f);
    EXPECT_NEAR(mix->Master()->EffectiveGain(), half, 1e-6f);
    EXPECT_NEAR(music->EffectiveGain(), half * half, 1e-6f);
    EXPECT_NEAR(stingers->EffectiveGain(), half * half * DbToGain(6.0f), 1e-6f);
    EXPECT_NEAR(sfx->EffectiveGain(), half, 1e-6f);

    // A parent change reaches every descendant at once; siblings are untouched.
    mix->SetFloat("MusicVol", -80.0f);
    // The comparison is exact on purpose. -80 dB has to give a gain of 0 rather than the 0.0001
    // the formula yields, so that even the +6 dB child below is fully silent.
    EXPECT_EQ(music->EffectiveGain(), 0.0f);
    EXPECT_EQ(stingers->EffectiveGain(), 0.0f);
    EXPECT_NEAR(sfx->EffectiveGain(), half, 1e-6f);

    mix->SetFloat("MusicVol", 0.0f);
    mix->SetFloat("MasterVol", -80.0f);
    for (const auto& g : mix->Groups()) EXPECT_EQ(g->EffectiveGain(), 0.0f) << g->FullPath();
    mix->SetFloat("MasterVol", 0.0f);
    // Both parameters are now 0 dB and hide the -6 dB that Master and Music were created with,
    // which leaves only the +6 dB of Stingers itself.
    EXPECT_NEAR(stingers->EffectiveGain(), DbToGain(6.0f), 1e-6f);
}

TEST(Mixer, InvalidGroupsAndParametersAreRefusedWithAnError) {
    auto mix = GameMixer();
    auto other = Mixer::Create("Other");
    // Starts after both mixers are built, so the line count below covers only the refused calls.
    LogCapture log;
    EXPECT_FALSE(mix->AddGroup("Master", "Music")) << "duplicate sibling";
    EXPECT_FALSE(mix->AddGroup("Master", "")) << "empty name";
    EXPECT_FALSE(mix->AddGroup("Master", "A/B")) << "slash in a name";
    EXPECT_FALSE(mix->AddGroup("Master/Nope", "X")) << "missing parent";
    EXPECT_FALSE(mix->AddGroup(*other->Master(), "X")) << "parent of another mixer";
    // Names and groups are bound one to one: this call fails because the name is in use, and the
    // next because Music already has a parameter under another name.
    EXPECT_FALSE(mix->ExposeParameter("MusicVol", *mix->Master())) << "name taken";
    EXPECT_FALSE(mix->ExposeParameter("Again", *mix->FindGroup("Master/Music"))) << "group bound";
    EXPECT_FALSE(mix->ExposeParameter("Foreign", *other->Master()));
    // Eight refused calls give eight lines, one each. The three groups and two parameters from
    // GameMixer must remain exactly as they were.
    EXPECT_EQ(log.Lines().size(), 8u);
    EXPECT_EQ(mix->Groups().size(), 3u);
    EXPECT_EQ(mix->ExposedParameters(), (std::vector<std::string>{"MusicVol", "SFXVol"}));
}

TEST(Mixer, AGroupReferenceKeepsItsMixerAlive) {
    // Declared outside the inner block so that it outlives the local pointer to the mixer. After
    // the block, this group reference is the only thing the test still holds.
    GroupPtr sfx;
    {
        auto mix = GameMixer();
        sfx = mix->FindGroup("Master/SFX");
    }
    ASSERT_TRUE(sfx);
    EXPECT_TRUE(sfx->GetMixer().SetFloat("SFXVol", -6.0f));
    EXPECT_NEAR(sfx->EffectiveGain(), DbToGain(-6.0f), 1e-6f);
}

// Groups and parameters keep the order of the file, which is why SFXVol comes before MusicVol. A
// volume out of range is clamped as SetFloat would do it: -100 loads as -80.
TEST(MixerLoader, ReadsGroupsVolumesAndParametersFromJson) {
    auto mix = ParseMixer(R"({
        "name": "MainMix",
        "groups": [
          {"path": "Master", "volume": -2},
          {"path": "Master/Music"},
          {"path": "Master/Music/Stingers", "volume": 3},
          {"path": "Master/SFX", "volume": -100}
        ],
        "exposed": [{"name": "SFXVol", "group": "Master/SFX"},
                    {"name": "MusicVol", "group": "Master/Music"}]
      })",
                          "Audio/Mixer.json");
    ASSERT_TRUE(mix);
    EXPECT_EQ(mix->Name(), "MainMix");
    EXPECT_EQ(Paths(mix->Groups()),
              (std::vector<std::string>{"Master", "Master/Music", "Master/Music/Stingers",
                                        "Master/SFX"}));
    EXPECT_EQ(mix->Master()->VolumeDb(), -2.0f);
    EXPECT_EQ(mix->FindGroup("Master/SFX")->VolumeDb(), -80.0f);
    // Music gives no volume and counts as 0 dB, so the path adds up to -2 + 0 + 3 = 1 dB.
    EXPECT_NEAR(mix->FindGroup("Master/Music/Stingers")->EffectiveGain(), DbToGain(1.0f), 1e-5f);
    EXPECT_EQ(mix->ExposedParameters(), (std::vector<std::string>{"SFXVol", "MusicVol"}));
    EXPECT_TRUE(mix->SetFloat("MusicVol", -10.0f));
}

TEST(MixerLoader, NameDefaultsToTheSourceAndTheFixtureLoads) {
    // Master is not listed here, yet Master/A loads, so the root exists without an entry of its
    // own.
    auto bare = ParseMixer(R"({"groups": [{"path": "Master/A"}]})", "Audio/Bare.json");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->Name(), "Audio/Bare.json");

    std::ifstream in(test::Fixture("Mixer.json"));
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto mix = ParseMixer(text, "Mixer.json");
    ASSERT_TRUE(mix);
    EXPECT_EQ(mix->FindMatchingGroups("Music").size(), 1u);
    EXPECT_EQ(mix->FindMatchingGroups("SFX").size(), 1u);
    EXPECT_EQ(mix->GetFloat("SFXVol"), -3.0f);
    EXPECT_EQ(mix->GetFloat("MusicVol"), 0.0f);
}

TEST(MixerLoader, BrokenAssetsGiveOnePreciseErrorAndNoMixer) {
    struct Case {
        const char* Json;
        const char* Message;
    };
    // Each message gives the source name, then the place in the document, with array positions
    // counted from zero: /groups/1/path is the path of the second group. 1e400 is beyond the range
    // of a double and is reported as invalid JSON at the root.
    const Case cases[] = {
        {R"({"groups": [)", "audio: M.json: /: invalid JSON"},
        {R"({"groups": [{"path": "Master/A", "volume": 1e400}]})",
         "audio: M.json: /: invalid JSON"},
        {R"([])", "audio: M.json: /: expected an object, found an array"},
        {R"({"name": 3})", "audio: M.json: /name: expected a string, found a number"},
        {R"({"groups": {}})", "audio: M.json: /groups: expected an array, found an object"},
        {R"({"groups": [{"volume": 1}]})",
         "audio: M.json: /groups/0/path: missing (expected a string)"},
        {R"({"groups": [{"path": 7}]})",
         "audio: M.json: /groups/0/path: expected a string, found a number"},
        {R"({"groups": [{"path": "Master/A", "volume": "loud"}]})",
         "audio: M.json: /groups/0/volume: expected a number (dB), found a string"},
        {R"({"groups": [{"path": "Music"}]})",
         "audio: M.json: /groups/0/path: expected a path under \"Master/\", found \"Music\""},
        {R"({"groups": [{"path": "Master/A/B"}]})",
         "audio: M.json: /groups/0/path: parent \"Master/A\" is not listed before \"Master/A/B\""},
        {R"({"groups": [{"path": "Master/A"}, {"path": "Master/A"}]})",
         "audio: M.json: /groups/1/path: \"Master/A\" is listed twice"},
        {R"({"exposed": [{"name": "V", "group": "Master/Nope"}]})",
         "audio: M.json: /exposed/0/group: no group \"Master/Nope\""},
        {R"({"exposed": [{"group": "Master"}]})",
         "audio: M.json: /exposed/0/name: missing (expected a string)"},
        {R"({"exposed": [{"name": "V", "group": "Master"}, {"name": "V", "group": "Master"}]})",
         "audio: M.json: /exposed/1/name: parameter \"V\" is exposed twice"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one line belongs to that case alone.
        LogCapture log;
        EXPECT_EQ(ParseMixer(c.Json, "M.json"), nullptr) << c.Json;
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.Json;
        EXPECT_EQ(lines[0].Level, LogLevel::Error);
        // rfind with position 0 can only match at the very start, so this is a prefix test: more
        // detail may follow the expected message.
        EXPECT_EQ(lines[0].Text.rfind(c.Message, 0), 0u) << lines[0].Text;
    }
    LogCapture log;
    // Nesting this deep must end in an ordinary error at the 256-level limit, not in unbounded
    // recursion.
    EXPECT_EQ(ParseMixer(std::string(100000, '['), "M.json"), nullptr);
    EXPECT_TRUE(log.Contains("nested deeper than 256 levels"));
}

}  // namespace
}  // namespace aha::audio
