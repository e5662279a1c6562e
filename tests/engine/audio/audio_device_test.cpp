// Device contract, run on both providers: the null device by pushed time, SDL's dummy driver in
// real time.
#include "engine/audio/audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/level_meter.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/engine/audio/audio_test_support.h"

namespace aha::audio {
namespace {

enum class Kind { Null, Sdl };

class DeviceContract : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        test::UseDummyDriverUnlessSet();
        if (GetParam() == Kind::Sdl) {
            device = OpenAudioDevice();
            ASSERT_TRUE(device->HasOutput()) << "SDL's dummy driver should open";
        } else {
            device = std::make_unique<NullAudioDevice>();
        }
        click = Clip("Click", 0.1);
        loop = Clip("Loop", 0.2);
    }

    ClipPtr Clip(const std::string& name, double seconds) {
        auto wav = EncodeWav16(test::Sine(seconds), 44100, 1);
        return device->DecodeClip(name, wav);
    }
    // Lets (pushed or real) time pass.
    void Elapse(double seconds) {
        if (GetParam() == Kind::Null) {
            for (double t = 0; t < seconds; t += 0.01) device->Advance(0.01f);
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        }
    }
    // Lets time pass until `condition` holds, at most `seconds` (of either clock).
    bool ElapseUntil(const std::function<bool()>& condition, double seconds) {
        for (double t = 0; t <= seconds; t += 0.01) {
            if (condition()) return true;
            Elapse(0.01);
        }
        return condition();
    }

    std::unique_ptr<AudioDevice> device;
    ClipPtr click, loop;
};

TEST_P(DeviceContract, AVoiceEndsWithItsClipAndFreesItsChannel) {
    VoiceId v = device->Play(click, {});
    ASSERT_TRUE(v.Valid());
    EXPECT_TRUE(device->IsActive(v));
    EXPECT_EQ(device->ActiveVoices(), 1);
    EXPECT_TRUE(ElapseUntil([&] { return !device->IsActive(v); }, 2.0));
    EXPECT_EQ(device->ActiveVoices(), 0);
}

TEST_P(DeviceContract, AStaleVoiceControlsNothingAfterItsChannelIsReused) {
    VoiceId first = device->Play(click, {});
    ASSERT_TRUE(ElapseUntil([&] { return !device->IsActive(first); }, 2.0));
    VoiceDef looping;
    looping.Loop = true;
    VoiceId second = device->Play(loop, looping);
    ASSERT_EQ(second.Slot, first.Slot) << "the freed channel is the first free one";
    EXPECT_FALSE(device->IsActive(first));
    device->Stop(first);
    device->SetPaused(first, true);
    EXPECT_TRUE(device->IsActive(second)) << "the old id must not stop the new sound";
    Elapse(0.3);
    EXPECT_TRUE(device->IsActive(second)) << "looping outlives its clip";
    device->Stop(second);
    EXPECT_FALSE(device->IsActive(second));
    EXPECT_EQ(device->ActiveVoices(), 0);
}

TEST_P(DeviceContract, APausedVoiceDoesNotEndUntilResumed) {
    VoiceId v = device->Play(click, {});
    device->SetPaused(v, true);
    Elapse(0.3);
    EXPECT_TRUE(device->IsActive(v));
    device->SetPaused(v, false);
    EXPECT_TRUE(ElapseUntil([&] { return !device->IsActive(v); }, 2.0));
}

TEST_P(DeviceContract, VoicesGrowPastTheChannelsAllocatedUpFront) {
    VoiceDef looping;
    looping.Loop = true;
    std::vector<VoiceId> voices;
    voices.reserve(40);
    for (int i = 0; i < 40; ++i) voices.push_back(device->Play(loop, looping));
    for (const VoiceId& v : voices) EXPECT_TRUE(device->IsActive(v));
    EXPECT_EQ(device->ActiveVoices(), 40);
    for (const VoiceId& v : voices) device->Stop(v);
    EXPECT_EQ(device->ActiveVoices(), 0);
}

TEST_P(DeviceContract, NullClipsAndInvalidIdsAreIgnored) {
    EXPECT_FALSE(device->Play(nullptr, {}).Valid());
    device->Stop({});
    device->SetVolume({}, 0.5f);
    device->SetPaused({7, 99}, true);
    EXPECT_FALSE(device->IsActive({}));
    EXPECT_FALSE(device->IsActive({3, 12345}));
}

INSTANTIATE_TEST_SUITE_P(Providers, DeviceContract, ::testing::Values(Kind::Null, Kind::Sdl),
                         [](const ::testing::TestParamInfo<Kind>& p) {
                             return std::string(p.param == Kind::Null ? "Null" : "Sdl");
                         });

// Restores an environment variable at scope end.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : key(name) {
        if (const char* old = std::getenv(name)) previous = old;
        had = std::getenv(name) != nullptr;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had) {
            setenv(key, previous.c_str(), 1);
        } else {
            unsetenv(key);
        }
    }

private:
    const char* key;
    std::string previous;
    bool had = false;
};

TEST(AudioDeviceOpen, WithoutAnAudioDriverLogsOneErrorAndGameLogicStillTracksPlaying) {
    std::unique_ptr<AudioDevice> device;
    {
        ScopedEnv env("SDL_AUDIODRIVER", "aha-no-such-driver");
        LogCapture log;
        device = OpenAudioDevice();
        EXPECT_FALSE(device->HasOutput());
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Level, LogLevel::Error);
        EXPECT_TRUE(log.Contains("running without sound")) << lines[0].Text;
    }
    World world;
    auto& audio = AudioSystem::Install(world, std::move(device));
    auto& source = world.CreateObject("Sound").AddComponent<AudioSource>();
    source.SetClip(audio.CreateClip("Click", test::Sine(0.1), 44100));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    for (int i = 0; i < 7; ++i) world.Step(1.0f / 60.0f);
    EXPECT_FALSE(source.IsPlaying());

    // The failed open left nothing behind: a real device opens now.
    test::UseDummyDriverUnlessSet();
    EXPECT_TRUE(OpenAudioDevice()->HasOutput());
}

TEST(AudioDeviceOpen, OnlyOneSdlDeviceIsOpenAtATime) {
    test::UseDummyDriverUnlessSet();
    auto first = OpenAudioDevice();
    ASSERT_TRUE(first->HasOutput());
    LogCapture log;
    auto second = OpenAudioDevice();
    EXPECT_FALSE(second->HasOutput());
    EXPECT_EQ(log.Lines().size(), 1u);
    second.reset();
    first.reset();
    EXPECT_TRUE(OpenAudioDevice()->HasOutput());
}

TEST(AudioSourceOnSdl, IsPlayingTurnsFalseShortlyAfterAShortClipEnds) {
    test::UseDummyDriverUnlessSet();
    World world;
    auto& audio = AudioSystem::Install(world, OpenAudioDevice());
    ASSERT_TRUE(audio.Device().HasOutput());
    auto& source = world.CreateObject("Sound").AddComponent<AudioSource>();
    source.SetClip(audio.CreateClip("Short", test::Sine(0.15), 44100));
    auto start = std::chrono::steady_clock::now();
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    ASSERT_TRUE(test::WaitFor([&] { return !source.IsPlaying(); }, 3.0));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(took, 0.1) << "the dummy driver plays in real time";
    EXPECT_EQ(audio.Device().ActiveVoices(), 0);

    source.Loop = true;
    source.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(source.IsPlaying()) << "looping outlives the clip";
}

// Music-length clips decode on a worker: their voices are live before the sound is ready, and what
// was asked meanwhile holds once it starts. A body SDL cannot read behind a readable header fails
// there, with one error line naming the clip, and its voices end.
TEST(SdlAudioDevice, VoicesOfALongClipObeyWhileItDecodesInTheBackground) {
    test::UseDummyDriverUnlessSet();
    auto device = OpenAudioDevice();
    ASSERT_TRUE(device->HasOutput());
    ClipPtr music =
        device->DecodeClip("Music", EncodeWav16(test::Sine(2.0, 0.5f, 22050), 22050, 1));
    ASSERT_TRUE(music);
    EXPECT_DOUBLE_EQ(music->Length(), 2.0) << "read from the header";

    VoiceDef looping;
    looping.Loop = true;
    VoiceId kept = device->Play(music, looping);
    VoiceId paused = device->Play(music, {});
    VoiceId stopped = device->Play(music, {});
    device->SetPaused(paused, true);
    device->Stop(stopped);
    EXPECT_TRUE(device->IsActive(kept));
    EXPECT_TRUE(device->IsActive(paused));
    EXPECT_FALSE(device->IsActive(stopped));
    EXPECT_EQ(device->ActiveVoices(), 2);

    // The sound is heard once it has started. With the looping voice turned down the output is
    // silent, so the paused voice is not playing; resumed, it plays its whole clip and ends, by
    // when the looping voice, started with it, has passed its clip's end.
    LevelMeter meter;
    ASSERT_TRUE(meter.Installed());
    ASSERT_TRUE(test::WaitFor(
        [&] {
            device->Advance(0.01f);
            return meter.Measure(0.02).Peak > 0.25;
        },
        3.0))
        << "the sound starts once decoded";
    device->SetVolume(kept, 0.0f);
    EXPECT_EQ(meter.Measure(0.2).Peak, 0.0) << "the pause asked while decoding holds";
    device->SetVolume(kept, 1.0f);
    EXPECT_TRUE(device->IsActive(paused));
    device->SetPaused(paused, false);
    EXPECT_TRUE(test::WaitFor([&] { return !device->IsActive(paused); }, 4.0));
    EXPECT_TRUE(device->IsActive(kept)) << "looping outlives its clip";

    std::vector<std::byte> broken = EncodeWav16(test::Sine(3.0, 0.5f, 22050), 22050, 1);
    broken[20] = std::byte{0x63};  // a WAVE format tag SDL does not know
    LogCapture log;
    ClipPtr clip = device->DecodeClip("Broken", broken);
    ASSERT_TRUE(clip) << "its header reads";
    VoiceId v = device->Play(clip, {});
    EXPECT_TRUE(test::WaitFor(
        [&] {
            device->Advance(0.01f);
            return !device->IsActive(v);
        },
        3.0));
    EXPECT_TRUE(log.Contains("cannot decode clip 'Broken'"));
    EXPECT_FALSE(device->Play(clip, {}).Valid());
}

// A quitting game leaves its output open for the process exit to close: the sound stops when the
// device goes, a device opened afterwards still plays, and the process exits cleanly with SDL's
// mixing thread still running. In a child process, as the setting lasts for the process.
TEST(SdlAudioDevice, LeftOpenAtExitIsSilentAndAFreshDeviceStillOpens) {
    test::UseDummyDriverUnlessSet();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto loudThenSilent = [] {
        auto device = OpenAudioDevice();
        if (!device->HasOutput()) std::exit(2);
        VoiceDef looping;
        looping.Loop = true;
        device->Play(device->DecodeClip("Loop", EncodeWav16(test::Sine(0.2), 44100, 1)), looping);
        LevelMeter meter;
        if (meter.Measure(0.05).Peak < 0.1) std::exit(3);
        LeaveAudioOpenAtExit();
        device.reset();
        AudioLevels after = meter.Measure(0.05);
        if (after.Frames == 0 || after.Peak != 0) std::exit(4);
    };
    EXPECT_EXIT(
        {
            loudThenSilent();
            if (!OpenAudioDevice()->HasOutput()) std::exit(5);
            loudThenSilent();  // the second device was left open too
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace aha::audio
