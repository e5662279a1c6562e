// AudioSource on the null device: game logic as the sound manager drives it, frame-exact.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <map>
#include <variant>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/engine/audio/audio_test_support.h"

namespace aha::audio {
namespace {

// The same step is used throughout, so a count of frames converts directly to clip time: 6 frames
// are 0.1 s and 30 frames are 0.5 s.
constexpr float kFrame = 1.0f / 60.0f;

// Each test gets its own world with a null device and a mixer holding Music and SFX groups under
// Master. Sound time moves only when Frames steps the world, so the moment a clip ends can be
// checked to the frame without waiting.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        auto device = std::make_unique<NullAudioDevice>();
        // The raw pointer is taken before ownership moves into the audio system. It lets tests
        // count voices on the device itself, and it is good only while that system stays
        // installed.
        null = device.get();
        audio = &AudioSystem::Install(world, std::move(device));
        mix = Mixer::Create("MainMix");
        mix->AddGroup("Master", "Music");
        mix->AddGroup("Master", "SFX");
        // The exposed names are what SetFloat takes later on; groups are looked up by their full
        // path from Master.
        mix->ExposeParameter("MusicVol", *mix->FindGroup("Master/Music"));
        mix->ExposeParameter("SFXVol", *mix->FindGroup("Master/SFX"));
        audio->AddMixer(mix);
        click = audio->CreateClip("Click", test::Sine(0.1), 44100);  // 6 frames at 60 fps
        win = audio->CreateClip("Win", test::Sine(0.5), 44100);
    }

    AudioSource& NewSource(const std::string& name = "Sound") {
        return world.CreateObject(name).AddComponent<AudioSource>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }

    // The sound manager's free-source rule: the first idle source in pool order, else a new one.
    AudioSource& FreeSource(std::vector<AudioSource*>& pool, GameObject& owner) {
        // Scans from the front on each call, so the earliest idle source wins. IsPlaying is also
        // false for a paused source, which would therefore be handed out as idle.
        for (AudioSource* s : pool) {
            if (!s->IsPlaying()) return *s;
        }
        // The group is set once, at creation, and stays with the source when it is reused. The
        // pool keeps the address, so it relies on components staying where they are while the
        // owner gains more.
        auto& s = owner.AddComponent<AudioSource>();
        s.SetOutputGroup(mix->FindMatchingGroups("SFX").front());
        pool.push_back(&s);
        return s;
    }

    // Declared first and so destroyed last: the fixture's own references to the mixer and clips
    // are released before the world goes.
    World world;
    NullAudioDevice* null = nullptr;
    AudioSystem* audio = nullptr;
    std::shared_ptr<Mixer> mix;
    ClipPtr click, win;
};

TEST_F(AudioSourceTest, IsPlayingTurnsFalseWhenANonLoopingClipEnds) {
    auto& source = NewSource();
    source.SetClip(click);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    Frames(5);  // 0.083 s of a 0.1 s clip
    EXPECT_TRUE(source.IsPlaying());
    // The sixth frame brings the total to 0.1 s, the clip's full length.
    Frames(1);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(null->ActiveVoices(), 0) << "an ended clip frees its channel";
}

TEST_F(AudioSourceTest, ALoopingClipKeepsPlayingUntilStopped) {
    auto& source = NewSource();
    source.SetClip(click);
    source.Loop = true;
    source.Play();
    // One second, ten times the clip's length, so only looping can explain a source that still
    // plays.
    Frames(60);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(null->ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, PlayOnABusySourceRestartsItFromTheBeginning) {
    auto& source = NewSource();
    source.SetClip(win);
    source.Play();
    Frames(24);  // 0.4 s of 0.5 s
    source.Play();
    EXPECT_EQ(null->ActiveVoices(), 1) << "a restart reuses the source's one voice";
    // 48 frames have passed in all, 0.8 s, which is beyond the clip's 0.5 s had the second Play
    // not started over.
    Frames(24);
    EXPECT_TRUE(source.IsPlaying()) << "restarted at 0.4 s, so still playing at 0.8 s";
    // 31 frames since the restart, about 0.517 s, is just past the end.
    Frames(7);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, APoolReusesIdleSourcesInOrderAndGrowsOnlyWhenAllAreBusy) {
    auto& manager = world.CreateObject("SoundManager");
    std::vector<AudioSource*> pool;
    // Sets the clip and Loop on every use, since a source from the pool still carries the settings
    // of its previous sound.
    auto playClick = [&] {
        AudioSource& s = FreeSource(pool, manager);
        s.SetClip(click);
        s.Loop = false;
        s.Play();
        return &s;
    };
    AudioSource* first = playClick();
    Frames(1);
    AudioSource* second = playClick();
    EXPECT_NE(first, second) << "the first click is still playing";
    EXPECT_EQ(pool.size(), 2u);
    Frames(10);  // both clicks end
    // Both sources are idle now, so the scan returns the first; that one is then busy, and the
    // next call gets the second. With both busy, the call after that has to add a third.
    EXPECT_EQ(playClick(), first) << "a finished source is found again, in pool order";
    EXPECT_EQ(playClick(), second);
    EXPECT_EQ(pool.size(), 2u);
    AudioSource* third = playClick();
    EXPECT_EQ(third, pool.back()) << "a third concurrent click grows the pool";
    EXPECT_EQ(pool.size(), 3u);
    EXPECT_EQ(null->ActiveVoices(), 3);
}

TEST_F(AudioSourceTest, ASourceReusedForAnotherClipStopsThePreviousOne) {
    auto& source = NewSource();
    source.SetClip(win);
    source.Loop = true;
    source.Play();
    // The old voice is a looping one, so it would not end by itself; the count of zero has to come
    // from SetClip.
    source.SetClip(click);
    EXPECT_FALSE(source.IsPlaying()) << "a new clip stops the old one";
    EXPECT_EQ(null->ActiveVoices(), 0);
    source.Play();
    source.SetClip(click);  // the same clip changes nothing
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(null->ActiveVoices(), 1);
}

// Every way of ending a source is run against the same starting state, a looping clip plus a
// one-shot, because the two are separate voices and both must go.
TEST_F(AudioSourceTest, StoppingDisablingAndDestroyingFreeTheChannel) {
    struct Case {
        const char* What;
        std::function<void(AudioSource&)> End;
    };
    const Case cases[] = {
        {"Stop", [](AudioSource& s) { s.Stop(); }},
        {"disable the component", [](AudioSource& s) { s.SetEnabled(false); }},
        {"deactivate the object", [](AudioSource& s) { s.GetGameObject().SetActive(false); }},
        {"destroy the component",
         [this](AudioSource& s) {
             // A frame is stepped after the request, so the check does not depend on whether
             // destruction happens at once or during the step.
             world.Destroy(static_cast<Component&>(s));
             Frames(1);
         }},
        {"destroy the object",
         [this](AudioSource& s) {
             world.Destroy(s.GetGameObject());
             Frames(1);
         }},
    };
    // All cases share one device, so each must bring the count back to zero or the next case fails
    // its check for two voices. The case's name also names its object.
    for (const Case& c : cases) {
        auto& source = NewSource(c.What);
        source.SetClip(win);
        source.Loop = true;
        source.Play();
        source.PlayOneShot(click);
        ASSERT_EQ(null->ActiveVoices(), 2) << c.What;
        c.End(source);
        EXPECT_EQ(null->ActiveVoices(), 0) << c.What;
    }
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheSourceIsEnabled) {
    // Built detached so that the clip and PlayOnAwake are in place before the source awakes;
    // attaching is what starts the sound.
    auto detached = world.CreateDetached("Music");
    auto& source = detached->AddComponent<AudioSource>();
    source.SetClip(win);
    source.Loop = true;
    source.PlayOnAwake = true;
    EXPECT_FALSE(source.IsPlaying());
    world.Attach(std::move(detached));
    EXPECT_TRUE(source.IsPlaying());
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    source.SetEnabled(true);
    EXPECT_TRUE(source.IsPlaying()) << "each enable plays again";

    // Both calls are needed: NewSource makes a source that is already live, so it has to be
    // disabled before it can be enabled again.
    auto& quiet = NewSource("Quiet");
    quiet.SetClip(win);
    quiet.SetEnabled(false);
    quiet.SetEnabled(true);
    EXPECT_FALSE(quiet.IsPlaying()) << "PlayOnAwake is off by default";
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndIsNotPlaying) {
    auto& source = NewSource();
    source.SetClip(win);
    source.Play();
    Frames(12);  // 0.2 s
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    // A full second passes while paused, twice the clip's length; if it counted, the voice would
    // have ended.
    Frames(60);
    EXPECT_EQ(null->ActiveVoices(), 1) << "a paused voice keeps its channel";
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    Frames(17);  // 0.2 + 0.283 s
    EXPECT_TRUE(source.IsPlaying());
    // Played time is 12 + 17 + 2 = 31 frames, about 0.517 s, so the 0.5 s clip is over. Two frames
    // earlier it stood at 0.483 s.
    Frames(2);
    EXPECT_FALSE(source.IsPlaying());
}

// Unlike Pause on a source, which makes IsPlaying false, an application pause leaves it true, so a
// pool does not take held sources for finished ones.
TEST_F(AudioSourceTest, ApplicationPauseHoldsVoicesWithoutChangingIsPlaying) {
    auto& source = NewSource();
    source.SetClip(click);
    source.Play();
    world.QueueApplicationPause(true);
    // Half a second against a 0.1 s clip: the voice would be long gone if time still reached it.
    Frames(30);
    EXPECT_TRUE(source.IsPlaying()) << "held while the app is away, not ended";
    world.QueueApplicationPause(false);
    Frames(1);
    EXPECT_TRUE(source.IsPlaying());
    // Eight frames since the app returned, about 0.133 s, are enough to finish the clip.
    Frames(7);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndCountAsPlaying) {
    auto& source = NewSource();
    source.SetClip(win);
    source.PlayOneShot(click, 0.5f);
    EXPECT_TRUE(source.IsPlaying()) << "a one-shot keeps a source busy";
    source.Play();
    source.PlayOneShot(click);
    // The first one-shot, the clip and the second one-shot each have a voice of their own.
    EXPECT_EQ(null->ActiveVoices(), 3);
    source.SetClip(nullptr);
    EXPECT_EQ(null->ActiveVoices(), 2) << "changing the clip leaves one-shots alone";
    // Seven frames, about 0.117 s, outlast both 0.1 s one-shots, and the clip's own voice was
    // already stopped above.
    Frames(7);
    EXPECT_FALSE(source.IsPlaying());
    LogCapture log;
    source.PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains("was given no clip"));
}

TEST_F(AudioSourceTest, EffectiveVolumeIsSourceVolumeTimesTheGroupChain) {
    auto& source = NewSource();
    EXPECT_EQ(source.EffectiveVolume(), 1.0f);
    source.SetVolume(0.5f);
    source.SetOutputGroup(mix->FindGroup("Master/SFX"));
    EXPECT_EQ(source.EffectiveVolume(), 0.5f);
    mix->SetFloat("SFXVol", -6.0f);
    // The parameter is in decibels: -6 dB is 10^(-6/20), about 0.50119, and half of that gives
    // about 0.2506.
    EXPECT_NEAR(source.EffectiveVolume(), 0.5f * 0.50119f, 1e-5f);
    mix->SetFloat("SFXVol", -80.0f);
    // Compared exactly with zero: -80 dB is treated as mute, where the plain formula would leave a
    // factor of 0.0001.
    EXPECT_EQ(source.EffectiveVolume(), 0.0f);
    source.SetVolume(3.0f);
    EXPECT_EQ(source.Volume(), 1.0f) << "volume is clamped to 0…1";
    // With the group gone, its -80 dB no longer applies and only the source's clamped volume of 1
    // remains.
    source.SetOutputGroup(nullptr);
    EXPECT_EQ(source.EffectiveVolume(), 1.0f) << "no group bypasses the mixer";
}

TEST_F(AudioSourceTest, PlayingADisabledSourceOrOneWithoutClipStaysSilent) {
    auto& source = NewSource();
    // One capture spans both halves, so the empty check has to come before the disabled Play,
    // which does log.
    LogCapture log;
    source.Play();  // no clip: nothing to play, nothing to report
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(log.Lines().empty());
    source.SetClip(win);
    source.SetEnabled(false);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(log.Contains("is disabled or inactive; Play ignored"));
    EXPECT_EQ(null->ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, ReplacingTheAudioSystemForgetsVoicesOfTheOldDevice) {
    auto& source = NewSource();
    source.SetClip(win);
    source.Loop = true;
    source.Play();
    source.PlayOneShot(click);
    auto fresh = std::make_unique<NullAudioDevice>();
    // Voices are counted on this device from here on, since null still points to the first one.
    NullAudioDevice* second = fresh.get();
    AudioSystem::Install(world, std::move(fresh));
    EXPECT_FALSE(source.IsPlaying()) << "its voices went with the old device";
    source.Play();  // the clip object outlives the system that made it
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(second->ActiveVoices(), 1) << "no stale one-shot id is carried over";
    source.Stop();
    EXPECT_EQ(second->ActiveVoices(), 0);

    source.SetClip(click);  // 0.1 s
    source.Loop = false;
    source.Play();
    // If two frame systems were advancing the device, these 5 frames would count as 10, about
    // 0.167 s, and the 0.1 s clip would have ended.
    Frames(5);
    EXPECT_TRUE(source.IsPlaying()) << "one frame system drives the new service, not two";
}

TEST(AudioSourceWithoutSystem, LogsOneErrorAndStaysSilent) {
    World world;
    auto& source = world.CreateObject("Lonely").AddComponent<AudioSource>();
    // The clip is built directly, with a length of 1 s, because there is no audio system here to
    // create one.
    source.SetClip(std::make_shared<AudioClip>("c", 1.0, 44100, 1));
    LogCapture log;
    source.Play();
    // The second Play fails the same way but adds no line, so a sound triggered over and over does
    // not flood the log.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("no AudioSystem"));
}

// Records fields in order and overwrites string fields by name.
class FieldProbe final : public FieldVisitor {
public:
    std::vector<std::string> Order;
    std::map<std::string, std::string> Strings;
    // Keyed by field name; filled in before Visit, it makes the probe act as a loader. Left empty,
    // the probe only reads.
    std::map<std::string, std::string> Writes;
    std::map<std::string, float> Floats;
    std::map<std::string, bool> Bools;

    void Leaf(std::string_view name, bool& v) override {
        Note(name, "bool");
        Bools[std::string(name)] = v;
    }
    void Leaf(std::string_view name, int&) override { Note(name, "int"); }
    void Leaf(std::string_view name, float& v) override {
        Note(name, "float");
        Floats[std::string(name)] = v;
    }
    void Leaf(std::string_view name, std::string& v) override {
        Note(name, "string");
        // The value is recorded before any overwrite, so Strings holds what the component reported
        // and not what the probe wrote.
        Strings[std::string(name)] = v;
        if (auto it = Writes.find(std::string(name)); it != Writes.end()) v = it->second;
    }
    void Leaf(std::string_view name, Vec2&) override { Note(name, "Vec2"); }
    void Leaf(std::string_view name, Vec3&) override { Note(name, "Vec3"); }
    void Leaf(std::string_view name, Color&) override { Note(name, "Color"); }
    void Reference(std::string_view name, const ReferenceSlot&) override { Note(name, "ref"); }
    void List(std::string_view name, const ListSlot&) override { Note(name, "list"); }
    // The callback is not run, so a record's inner fields would not show up in Order.
    void Record(std::string_view name, const std::function<void(FieldVisitor&)>&) override {
        Note(name, "record");
    }

private:
    // Joins name and type into one entry such as "Clip:string", so a single comparison covers
    // order, names and types.
    void Note(std::string_view name, const char* type) {
        Order.push_back(std::string(name) + ":" + type);
    }
};

TEST_F(AudioSourceTest, VisitListsFieldsInOrderWithPathsAsStrings) {
    test::TempDir dir;
    dir.WriteSine("Audio/Click.wav", 0.1);
    auto& source = NewSource();
    // Loaded from a file rather than made with CreateClip, so that the clip has a path for Visit
    // to report.
    source.SetClip(audio->LoadClip(dir.File("Audio/Click.wav")));
    source.SetVolume(0.25f);
    source.Loop = true;
    source.SetOutputGroup(mix->FindGroup("Master/SFX"));
    FieldProbe probe;
    source.Visit(probe);
    EXPECT_EQ(probe.Order, (std::vector<std::string>{"Clip:string", "Volume:float", "Loop:bool",
                                                     "PlayOnAwake:bool", "OutputGroup:string"}));
    EXPECT_EQ(probe.Strings["Clip"], dir.File("Audio/Click.wav"));
    EXPECT_EQ(probe.Floats["Volume"], 0.25f);
    EXPECT_TRUE(probe.Bools["Loop"]);
    EXPECT_FALSE(probe.Bools["PlayOnAwake"]);
    // A group assigned through SetOutputGroup is written with its mixer's name in front of the
    // path.
    EXPECT_EQ(probe.Strings["OutputGroup"], "MainMix:Master/SFX");
    EXPECT_EQ(audio->ResolveGroup(probe.Strings["OutputGroup"]), source.OutputGroup())
        << "the written reference reads back as the same group";
}

TEST_F(AudioSourceTest, PathsWrittenByATemplateResolveWhenTheSourceAwakes) {
    test::TempDir dir;
    dir.WriteSine("Audio/Music.wav", 0.2);
    auto detached = world.CreateDetached("Music");
    auto& source = detached->AddComponent<AudioSource>();
    FieldProbe load;
    // The clip path has no extension although the file is Music.wav, and the group has no mixer
    // name, so both must be resolved from these shorter forms.
    load.Writes = {{"Clip", dir.File("Audio/Music")}, {"OutputGroup", "Master/Music"}};
    // Visit only stores the strings; attaching the object, further down, is what looks them up.
    source.Visit(load);
    EXPECT_EQ(source.Clip(), nullptr) << "not resolved before the source awakes";
    world.Attach(std::move(detached));
    ASSERT_TRUE(source.Clip());
    EXPECT_NEAR(source.Clip()->Length(), 0.2, 1e-3);
    EXPECT_EQ(source.OutputGroup(), mix->FindGroup("Master/Music"));

    FieldProbe dump;
    source.Visit(dump);
    // Resolving does not rewrite the strings: the path still lacks its extension and the group its
    // "MainMix:" prefix, so loading and saving again changes nothing.
    EXPECT_EQ(dump.Strings["Clip"], dir.File("Audio/Music"));
    EXPECT_EQ(dump.Strings["OutputGroup"], "Master/Music") << "kept in the form it was written";
}

TEST_F(AudioSourceTest, BadPathsFromATemplateAreErrorsAndTheSourceStaysSilent) {
    auto detached = world.CreateDetached("Broken");
    auto& source = detached->AddComponent<AudioSource>();
    FieldProbe load;
    load.Writes = {{"Clip", "/nowhere/Missing.wav"}, {"OutputGroup", "Master/Nope"}};
    source.Visit(load);
    // Starts after Visit and before Attach, so it catches what is logged when the paths are
    // resolved.
    LogCapture log;
    world.Attach(std::move(detached));
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.OutputGroup(), nullptr);
    EXPECT_TRUE(log.Contains("/nowhere/Missing.wav"));
    EXPECT_TRUE(log.Contains("no mixer group 'Master/Nope'"));
    // One line for the clip and one for the group; Play adds none, because a source without a clip
    // is silently ignored.
    EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace aha::audio
