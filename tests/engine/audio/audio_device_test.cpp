// Device contract, run on both providers: the null device by pushed time, SDL's dummy driver in
// real time.
#include "engine/audio/audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/deferred_audio_device.h"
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

// A window's device takes requests while its output is not open yet. Everything asked meanwhile
// holds once the output opens: music and loops start, however long the wait; a sound effect
// still within its length plays; one already over is dropped; a stopped voice stays stopped; a
// pause, a volume and a group level set meanwhile are what is heard.
TEST(DeferredAudioDevice, WhatIsAskedBeforeTheOutputOpensHoldsOnceItOpens) {
    test::UseDummyDriverUnlessSet();
    bool ready = false;
    DeferredAudioDevice device([&] { return ready; }, [] { return OpenAudioDevice(); });
    ClipPtr music = device.DecodeClip("Music", EncodeWav16(test::Sine(3.0, 0.5f, 22050), 22050, 1));
    ClipPtr click = device.DecodeClip("Click", EncodeWav16(test::Sine(0.1), 44100, 1));
    ClipPtr chime = device.DecodeClip("Chime", EncodeWav16(test::Sine(0.5), 44100, 1));
    ASSERT_TRUE(music && click && chime);
    EXPECT_DOUBLE_EQ(music->Length(), 3.0) << "read from the header";
    {
        LogCapture log;
        EXPECT_FALSE(device.DecodeClip("Empty", {}));
        EXPECT_TRUE(log.Contains("cannot read clip 'Empty'"));
    }

    auto group = std::make_shared<std::atomic<float>>(0.0f);  // the music group, muted
    VoiceDef looping{1.0f, group, true};
    VoiceDef once{1.0f, group, false};
    VoiceId loop = device.Play(music, looping);
    VoiceId song = device.Play(music, once);
    VoiceId over = device.Play(click, {});
    VoiceId paused = device.Play(click, {});
    VoiceId stopped = device.Play(click, {});
    device.SetPaused(paused, true);
    device.Stop(stopped);
    device.Advance(3.5f);  // longer than every clip, before the output is ready
    VoiceId late = device.Play(chime, {});
    device.SetVolume(late, 0.0f);
    EXPECT_FALSE(device.HasOutput());
    for (VoiceId v : {loop, song, over, paused, late}) EXPECT_TRUE(device.IsActive(v));
    EXPECT_FALSE(device.IsActive(stopped));
    EXPECT_EQ(device.ActiveVoices(), 5);

    ready = true;
    device.Advance(0.016f);
    ASSERT_TRUE(device.HasOutput()) << "SDL's dummy driver should open";
    for (VoiceId v : {loop, song, paused, late}) EXPECT_TRUE(device.IsActive(v));
    EXPECT_FALSE(device.IsActive(over)) << "a sound effect already over is not heard late";
    EXPECT_FALSE(device.IsActive(stopped));
    EXPECT_EQ(device.ActiveVoices(), 4);

    // What plays is muted (the group, the chime's volume) and the click is paused: silence,
    // until the group is raised and the music, decoded meanwhile, is heard.
    LevelMeter meter;
    ASSERT_TRUE(meter.Installed());
    EXPECT_EQ(meter.Measure(0.05).Peak, 0.0);
    group->store(1.0f);
    EXPECT_TRUE(test::WaitFor(
        [&] {
            device.Advance(0.01f);
            return meter.Measure(0.02).Peak > 0.2;
        },
        5.0));
    device.Stop(song);
    EXPECT_TRUE(test::WaitFor([&] { return !device.IsActive(late); }, 3.0));
    EXPECT_TRUE(device.IsActive(paused)) << "the pause asked before the output opened holds";
    device.SetPaused(paused, false);
    EXPECT_TRUE(test::WaitFor([&] { return !device.IsActive(paused); }, 3.0));
    EXPECT_TRUE(device.IsActive(loop));
    EXPECT_FALSE(device.IsActive(song));

    // Clips and voices asked for after the output opened go straight to it.
    VoiceId after =
        device.Play(device.DecodeClip("After", EncodeWav16(test::Sine(0.1), 44100, 1)), {});
    EXPECT_TRUE(device.IsActive(after));
    device.Stop(loop);
    device.Stop(after);
    EXPECT_EQ(device.ActiveVoices(), 0);
}

// The game's way in: sounds loaded from files and played by sources while the output is still
// opening keep playing through its opening, which the frame's audio step makes.
TEST(DeferredAudioDevice, SourcesPlayingBeforeTheOutputOpensPlayOnThroughIt) {
    test::UseDummyDriverUnlessSet();
    test::TempDir dir;
    dir.WriteSine("Music.wav", 3.0, 0.5f, 22050);
    dir.WriteSine("Click.wav", 0.5);
    bool ready = false;
    World world;
    auto& audio = AudioSystem::Install(world,
                                       std::make_unique<DeferredAudioDevice>(
                                           [&] { return ready; }, [] { return OpenAudioDevice(); }),
                                       dir.Root());
    auto& music = world.CreateObject("Music").AddComponent<AudioSource>();
    music.SetClip(audio.LoadClip("Music"));
    music.Loop = true;
    music.Play();
    auto& click = world.CreateObject("Click").AddComponent<AudioSource>();
    click.SetClip(audio.LoadClip("Click"));
    click.Play();
    click.Pause();
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(audio.Device().HasOutput());

    ready = true;
    world.Step(1.0f / 60.0f);
    ASSERT_TRUE(audio.Device().HasOutput());
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(click.IsPaused());
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // longer than the click
    click.UnPause();
    EXPECT_TRUE(click.IsPlaying()) << "paused all along, so not over";
    EXPECT_TRUE(test::WaitFor([&] { return !click.IsPlaying(); }, 3.0));
    EXPECT_TRUE(music.IsPlaying());
    music.Stop();
    EXPECT_EQ(audio.Device().ActiveVoices(), 0);
}

// An output that cannot open (no audio driver; without the mixer library OpenAudioDevice gives
// the same silent device) costs one error line when it is tried: what was asked before plays on
// silently, a loop until stopped and a sound effect for its length, and the game never waits.
// A clip the output cannot decode has its error line then, and its voice ends.
TEST(DeferredAudioDevice, AnOutputThatCannotOpenLeavesTheGameSilentButPlaying) {
    ScopedEnv env("SDL_AUDIODRIVER", "aha-no-such-driver");
    PreloadAudioBackend();
    ASSERT_TRUE(test::WaitFor(AudioBackendLoaded, 10.0));
    std::unique_ptr<AudioDevice> device = OpenAudioDeviceWhenLoaded();
    ClipPtr click = device->DecodeClip("Click", EncodeWav16(test::Sine(0.2), 44100, 1));
    ClipPtr loop = device->DecodeClip("Loop", EncodeWav16(test::Sine(0.2), 44100, 1));
    std::vector<std::byte> broken = EncodeWav16(test::Sine(0.2), 44100, 1);
    broken.resize(8);  // no header to read: the output judges it
    ClipPtr bad = device->DecodeClip("Broken", broken);
    ASSERT_TRUE(click && loop && bad);
    VoiceDef looping;
    looping.Loop = true;
    VoiceId shot = device->Play(click, {});
    VoiceId looped = device->Play(loop, looping);
    VoiceId failed = device->Play(bad, {});

    LogCapture log;
    device->Advance(0.05f);  // the library is loaded: the output is tried now
    EXPECT_FALSE(device->HasOutput());
    EXPECT_TRUE(log.Contains("running without sound"));
    EXPECT_TRUE(log.Contains("cannot read clip 'Broken'"));
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_FALSE(device->IsActive(failed));
    EXPECT_TRUE(device->IsActive(shot));
    for (int i = 0; i < 30; ++i) device->Advance(0.01f);
    EXPECT_FALSE(device->IsActive(shot)) << "it ends by pushed time";
    EXPECT_TRUE(device->IsActive(looped));
    device->Stop(looped);
    EXPECT_EQ(device->ActiveVoices(), 0);
}

}  // namespace
}  // namespace aha::audio
