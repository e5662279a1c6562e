// What reaches the speakers: the mixed output of SDL's dummy driver measured by the post-mix tap.
#include "engine/audio/level_meter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/decibel.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/engine/audio/audio_test_support.h"

namespace aha::audio {
namespace {

constexpr float kAmplitude = 0.25f;  // headroom for +6 dB without clipping
// The RMS of a full sine is its amplitude over the square root of two, here about 0.177. Dividing
// a measured RMS by it leaves just the gain applied on the way out.
const double kSineRms = kAmplitude / std::sqrt(2.0);
constexpr double kWindow = 0.05;  // seconds of output per measurement (over 20 periods of the tone)

// Gives each test its own world, an audio system on the dummy driver, and a mixer with Music and
// SFX below Master, each with an exposed volume. Tests start sources with Looping, change
// parameters and read the result with Measure.
class MixerLevels : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseDummyDriverUnlessSet();
        audio = &AudioSystem::Install(world, OpenAudioDevice());
        ASSERT_TRUE(audio->Device().HasOutput());
        mix = Mixer::Create("MainMix");
        auto music = mix->AddGroup("Master", "Music");
        auto sfx = mix->AddGroup("Master", "SFX");
        mix->ExposeParameter("MasterVol", *mix->Master());
        mix->ExposeParameter("MusicVol", *music);
        mix->ExposeParameter("SFXVol", *sfx);
        audio->AddMixer(mix);
        // 0.5 s holds a whole number of 440 Hz periods, so the loop has no seam.
        tone = audio->CreateClip("Tone", test::Sine(0.5, kAmplitude), 44100);
        // Has to follow Install: a meter created without an open device does not install itself,
        // as the last test shows.
        meter = std::make_unique<LevelMeter>();
        ASSERT_TRUE(meter->Installed());
    }
    // Runs before the members are destroyed, so the meter is gone before the world is torn down.
    void TearDown() override { meter.reset(); }

    // A null `group` leaves the source without an output group, so no mixer volume applies to it.
    AudioSource& Looping(const char* name, const char* group) {
        auto& s = world.CreateObject(name).AddComponent<AudioSource>();
        s.SetClip(tone);
        s.Loop = true;
        if (group) s.SetOutputGroup(mix->FindGroup(group));
        s.Play();
        return s;
    }
    AudioLevels Measure() {
        AudioLevels levels = meter->Measure(kWindow);
        // Guards the silence checks: if the driver delivered no frames, a peak of zero would prove
        // nothing. The window asks for about 0.05 * 44100 = 2205 frames.
        EXPECT_GE(levels.Frames, static_cast<long>(kWindow * 44100)) << "the dummy driver stalled";
        return levels;
    }

    World world;
    AudioSystem* audio = nullptr;
    std::shared_ptr<Mixer> mix;
    ClipPtr tone;
    std::unique_ptr<LevelMeter> meter;
};

TEST_F(MixerLevels, GroupParameterScalesTheOutputByItsGainAndMinusEightyIsSilent) {
    Looping("Music", "Master/Music");
    struct Case {
        float Db;
        double Ratio;  // expected RMS relative to the clip's own
    };
    // The list returns to 0 dB after -80 to show that a muted group recovers while its source
    // keeps looping.
    const Case cases[] = {
        {0.0f, 1.0}, {-6.0f, 0.50119}, {-20.0f, 0.1}, {6.0f, 1.99526}, {-80.0f, 0.0}, {0.0f, 1.0},
    };
    // No World::Step anywhere: a parameter change is heard by the mixing thread at once.
    for (const Case& c : cases) {
        ASSERT_TRUE(mix->SetFloat("MusicVol", c.Db));
        AudioLevels levels = Measure();
        if (c.Ratio == 0.0) {
            EXPECT_EQ(levels.Peak, 0.0) << "−80 dB must be exact silence";
        } else {
            // The fixed 0.002 keeps quiet cases from being held too tightly: at -20 dB the
            // tolerance is 0.003 + 0.002 = 0.005 around 0.1.
            EXPECT_NEAR(levels.Rms / kSineRms, c.Ratio, 0.03 * c.Ratio + 0.002) << c.Db << " dB";
            EXPECT_NEAR(levels.Peak, kAmplitude * c.Ratio, 0.05 * kAmplitude * c.Ratio) << c.Db;
        }
    }
}

TEST_F(MixerLevels, SourceVolumeAndEveryGroupOnTheChainMultiply) {
    auto& sfx = Looping("Sfx", "Master/SFX");
    sfx.SetVolume(0.5f);
    EXPECT_NEAR(Measure().Rms / kSineRms, 0.5, 0.02);
    mix->SetFloat("MasterVol", -6.0f);
    // The -6 dB on Master multiplies with the source volume: 0.5 * 0.50119 is about 0.251.
    EXPECT_NEAR(Measure().Rms / kSineRms, 0.5 * 0.50119, 0.01);
    mix->SetFloat("MusicVol", -80.0f);  // a sibling changes nothing here
    EXPECT_NEAR(Measure().Rms / kSineRms, 0.5 * 0.50119, 0.01);
    mix->SetFloat("MasterVol", -80.0f);
    EXPECT_EQ(Measure().Peak, 0.0);
    // Clearing drops the value that was set, and Master is back at unity gain, leaving only the
    // source volume.
    mix->ClearFloat("MasterVol");
    EXPECT_NEAR(Measure().Rms / kSineRms, 0.5, 0.02);
}

TEST_F(MixerLevels, ASourceWithoutGroupBypassesAMutedMixer) {
    Looping("Muted", "Master/SFX");
    mix->SetFloat("MasterVol", -80.0f);
    EXPECT_EQ(Measure().Peak, 0.0);
    auto& direct = Looping("Direct", nullptr);
    // The muted source is still looping, so a ratio of 1 shows that it adds nothing to the direct
    // one.
    EXPECT_NEAR(Measure().Rms / kSineRms, 1.0, 0.03);
    direct.Stop();
    EXPECT_EQ(Measure().Peak, 0.0) << "a stopped source is silent";
}

TEST_F(MixerLevels, MutedEffectsStillStartAndEndButAreInaudible) {
    mix->SetFloat("SFXVol", -80.0f);
    auto& click = world.CreateObject("Click").AddComponent<AudioSource>();
    click.SetOutputGroup(mix->FindGroup("Master/SFX"));
    click.SetClip(audio->CreateClip("Click", test::Sine(0.2, kAmplitude), 44100));
    click.Play();
    EXPECT_TRUE(click.IsPlaying());
    EXPECT_EQ(Measure().Peak, 0.0);
    // The dummy driver plays in real time, so the 0.2 s clip needs about that long; 3 s is only
    // the upper limit. The world is never stepped, so IsPlaying must turn false without it.
    EXPECT_TRUE(test::WaitFor([&] { return !click.IsPlaying(); }, 3.0));
}

// A plain TEST without the fixture, so no device is opened here; it also relies on earlier tests
// having closed theirs.
TEST(LevelMeter, WithoutAnOpenDeviceReportsAnErrorAndReadsNothing) {
    LogCapture log;
    LevelMeter meter;
    EXPECT_FALSE(meter.Installed());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(meter.Measure(0.1).Frames, 0);
}

}  // namespace
}  // namespace aha::audio
