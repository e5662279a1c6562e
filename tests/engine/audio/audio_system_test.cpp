/*
 * Exercises mixer loading and group references through AudioSystem on a NullAudioDevice, so
 * nothing here depends on sound output. One test loads JSON below the fixture folder and checks
 * that successes and failures alike are remembered by path. The other builds mixers in code,
 * registers them, and checks that ResolveGroup and GroupReference are inverses of each other.
 */
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include "engine/audio/null_audio_device.h"
#include "engine/core/log.h"
#include "tests/engine/audio/audio_test_support.h"

namespace aha::audio {
namespace {

TEST(AudioSystem, LoadsMixerAssetsOnceRelativeToTheAssetRoot) {
    std::string fixtures = std::string(AHA_TEST_FIXTURES);
    AudioSystem audio(std::make_unique<NullAudioDevice>(), fixtures);
    auto mix = audio.LoadMixer("audio/Mixer.json");
    ASSERT_TRUE(mix);
    EXPECT_EQ(audio.LoadMixer("audio/Mixer.json"), mix);
    ASSERT_EQ(audio.Mixers().size(), 1u);
    // Nothing here exposes the parameter by hand, so success shows that it came from the JSON.
    EXPECT_TRUE(mix->SetFloat("MusicVol", -10.0f));

    LogCapture log;
    EXPECT_EQ(audio.LoadMixer("audio/Nope.json"), nullptr);
    EXPECT_EQ(audio.LoadMixer("audio/Nope.json"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u) << "a missing asset is reported once";
    EXPECT_TRUE(log.Contains("audio/Nope.json"));
    EXPECT_EQ(audio.Mixers().size(), 1u);
}

TEST(AudioSystem, GroupReferencesNameTheFirstMixerBareAndOthersByName) {
    AudioSystem audio(std::make_unique<NullAudioDevice>());
    auto main = Mixer::Create("MainMix");
    auto sfx = main->AddGroup("Master", "SFX");
    auto other = Mixer::Create("Ui");
    auto clicks = other->AddGroup("Master", "Clicks");
    // Order matters: the first mixer registered is the one whose groups are written without a name
    // prefix.
    audio.AddMixer(main);
    audio.AddMixer(other);
    audio.AddMixer(main);  // registering twice keeps one entry
    ASSERT_EQ(audio.Mixers().size(), 2u);

    struct Case {
        const char* Reference;
        GroupPtr Expected;
    };
    const Case cases[] = {
        {"Master/SFX", sfx},
        {"MainMix:Master/SFX", sfx},
        {"Ui:Master/Clicks", clicks},
        {"Ui:Master", other->Master()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(audio.ResolveGroup(c.Reference), c.Expected) << c.Reference;
    EXPECT_EQ(audio.GroupReference(*sfx), "Master/SFX");
    EXPECT_EQ(audio.GroupReference(*clicks), "Ui:Master/Clicks");
    EXPECT_EQ(audio.ResolveGroup(audio.GroupReference(*clicks)), clicks);

    LogCapture log;
    EXPECT_EQ(audio.ResolveGroup(""), nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "an empty reference means no group";
    // "Master/Clicks" fails because a bare path searches only the first mixer, although Clicks
    // exists in Ui. Each failure logs its own line, hence four below.
    const char* unknown[] = {"Master/Clicks", "Nope:Master", "Ui:Master/SFX", "Master/Missing"};
    for (const char* ref : unknown) EXPECT_EQ(audio.ResolveGroup(ref), nullptr) << ref;
    EXPECT_EQ(log.Lines().size(), 4u);
}

}  // namespace
}  // namespace aha::audio
