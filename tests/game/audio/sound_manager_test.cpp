// SoundManager on a booted headless game: the stored switches and the mixer levels, the effect
// pool, the single instance across scene loads, and bad assets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/audio/sound_rig.h"

namespace aha::game::testing {
namespace {

constexpr float kOff = SoundManager::kOffVolume;

struct StartCase {
    const char* Name;
    std::vector<std::pair<std::string, int>> Stored;
    // Starts with a comma when not empty, because it continues the same JSON object after
    // kManagerFields.
    std::string ExtraFields;  // appended to the manager's fields
    bool MusicOn, SFXOn;
    float MusicVol, SFXVol;
};

// Each case boots its own rig, which writes the stored values before the first frame. The manager
// reads them in that frame, so the checks see the state just after its start. A key left out of
// Stored tests the default.
TEST(SoundManager, StartReadsTheStoredSwitchesAndSetsTheMixerLevels) {
    const StartCase cases[] = {
        {"first run: both on at the default on levels", {}, "", true, true, -10, 0},
        {"music stored off", {{"IsMusicOn", 0}}, "", false, true, kOff, 0},
        {"effects stored off", {{"IsSFXOn", 0}}, "", true, false, -10, kOff},
        {"any value but 1 reads as off",
         {{"IsMusicOn", 2}, {"IsSFXOn", -1}},
         "",
         false,
         false,
         kOff,
         kOff},
        {"on levels set in the scene",
         {{"IsMusicOn", 1}},
         R"(, "onMusicVol": -4, "onSFXVol": -6)",
         true,
         true,
         -4,
         -6},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SoundRig rig({.Fields = std::string(kManagerFields) + c.ExtraFields, .Stored = c.Stored});
        EXPECT_EQ(rig.Sound().IsMusicOn(), c.MusicOn);
        EXPECT_EQ(rig.Sound().IsSFXOn(), c.SFXOn);
        EXPECT_FLOAT_EQ(rig.Level("MusicVol"), c.MusicVol);
        EXPECT_FLOAT_EQ(rig.Level("SFXVol"), c.SFXVol);
        // The music plays from the start either way; off only silences its group.
        audio::AudioSource* music = rig.Sound().MusicSource();
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(music->IsPlaying());
        EXPECT_TRUE(music->Loop);
        ASSERT_NE(music->Clip(), nullptr);
        EXPECT_EQ(music->Clip()->Name(), "Audio/Music");
        ASSERT_NE(music->OutputGroup(), nullptr);
        EXPECT_EQ(music->OutputGroup()->FullPath(), "Master/Music");
        // Comparing two booleans covers both directions: the volume must be zero when the music is
        // off and above zero when it is on.
        EXPECT_EQ(music->EffectiveVolume() == 0, !c.MusicOn);
    }
}

// Runs one script over both switches through member pointers, so music and effects are held to the
// same rules. Each switch gets a fresh rig, since the first one's stored values and levels would
// otherwise carry over.
TEST(SoundManager, SwitchesMoveOnlyTheMixerAndAreStoredAtOnce) {
    struct Switch {
        const char* Key;
        const char* Parameter;
        float OnLevel;
        // Flip and Set are given the same overloaded name in the table below. The pointer type
        // picks the overload: no argument flips the switch and returns the new state, a bool sets
        // it.
        bool (SoundManager::*Flip)();
        void (SoundManager::*Set)(bool);
        bool (SoundManager::*Read)() const;
    };
    const Switch switches[] = {
        {"IsMusicOn", "MusicVol", -10, &SoundManager::TurnOnOffMusic, &SoundManager::TurnOnOffMusic,
         &SoundManager::IsMusicOn},
        {"IsSFXOn", "SFXVol", 0, &SoundManager::TurnOnOffSFX, &SoundManager::TurnOnOffSFX,
         &SoundManager::IsSFXOn},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.Key);
        SoundRig rig;
        SoundManager& sound = rig.Sound();
        audio::AudioSource* music = sound.MusicSource();
        ASSERT_NE(music, nullptr);

        // Nothing is stored in this rig, so the switch starts on and the first flip must return
        // false.
        EXPECT_FALSE((sound.*s.Flip)());
        EXPECT_FALSE((sound.*s.Read)());
        // The fallback of 99 tells a key that was never written from a stored 0.
        EXPECT_EQ(rig.Store().GetInt(s.Key, 99), 0);
        EXPECT_FLOAT_EQ(rig.Level(s.Parameter), kOff);
        rig.Frames(30);
        EXPECT_TRUE(music->IsPlaying()) << "switching off never stops the music";

        EXPECT_TRUE((sound.*s.Flip)());
        EXPECT_EQ(rig.Store().GetInt(s.Key, 99), 1);
        EXPECT_FLOAT_EQ(rig.Level(s.Parameter), s.OnLevel);

        // The set-to-value forms keep the flag in step with the store and the mixer, so that the
        // next flip goes the right way.
        (sound.*s.Set)(false);
        EXPECT_FALSE((sound.*s.Read)());
        EXPECT_EQ(rig.Store().GetInt(s.Key, 99), 0);
        EXPECT_FLOAT_EQ(rig.Level(s.Parameter), kOff);
        (sound.*s.Set)(false);
        EXPECT_FLOAT_EQ(rig.Level(s.Parameter), kOff) << "setting the same state twice holds";
        // Two sets to false must still leave the flag at off, so one flip is enough to bring the
        // on level back.
        EXPECT_TRUE((sound.*s.Flip)());
        EXPECT_FLOAT_EQ(rig.Level(s.Parameter), s.OnLevel);
    }
    // The other group is left alone by each switch.
    SoundRig rig;
    // Both switches end up off here. The effects level is read after the first call and the music
    // level after the second, so a switch that wrote to the wrong group would show.
    rig.Sound().TurnOnOffMusic(false);
    EXPECT_FLOAT_EQ(rig.Level("SFXVol"), 0);
    rig.Sound().TurnOnOffSFX(false);
    EXPECT_FLOAT_EQ(rig.Level("MusicVol"), kOff);
    EXPECT_TRUE(rig.Sound().MusicSource()->IsPlaying());
}

// Follows two pool sources through busy, finished and looping states. The raw pointers first and
// second are kept to show which source each call hands out, since the pool's size alone would not
// reveal the order.
TEST(SoundManager, EffectPoolGrowsOnlyWhenEverySourceIsBusyAndReusesInPoolOrder) {
    SoundRig rig;
    SoundManager& sound = rig.Sound();
    EXPECT_TRUE(sound.SourcePool().empty()) << "the pool starts empty";

    sound.PlayButtonSFX();
    ASSERT_EQ(sound.SourcePool().size(), 1u);
    audio::AudioSource* first = sound.SourcePool()[0].Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_EQ(first->OutputGroup()->FullPath(), "Master/SFX");
    EXPECT_EQ(first->Clip()->Name(), "Audio/Click");

    // Two frames are about 0.03 s at 60 frames a second, so the 0.2 s click still has most of its
    // length to run.
    rig.Frames(2);  // the first click (0.2 s) still sounds
    sound.PlayButtonSFX();
    ASSERT_EQ(sound.SourcePool().size(), 2u) << "a busy source is never cut off";
    audio::AudioSource* second = sound.SourcePool()[1].Get();
    EXPECT_NE(second, first);

    // Twenty frames are about 0.33 s, longer than the 0.2 s that the second click needs from its
    // start.
    rig.Frames(20);  // both clicks are over
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    sound.PlayButtonSFX();
    EXPECT_EQ(sound.SourcePool().size(), 2u) << "a finished source is reused";
    EXPECT_TRUE(first->IsPlaying()) << "the first free source in pool order";
    EXPECT_FALSE(second->IsPlaying());

    // A looping effect holds its source until the caller stops it.
    rig.Frames(20);
    // The frames just stepped ended the reused click, so both sources are free and the loop takes
    // the first.
    Handle<audio::AudioSource> loop = sound.PlaySFX(SoundManager::kWinSFX, true);
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop.Get(), first);
    EXPECT_EQ(loop->Clip()->Name(), "Audio/Win");
    rig.Frames(150);  // 2.5 s, past the 1 s clip
    EXPECT_TRUE(loop->IsPlaying());
    // The loop keeps the first source busy and the second is free, so this call reuses the second
    // and the pool does not grow.
    Handle<audio::AudioSource> click = sound.PlaySFX(SoundManager::kButtonSFX, false);
    EXPECT_EQ(click.Get(), second);
    EXPECT_FALSE(click->Loop) << "a reused source takes the new looping flag";
    loop->Stop();
    // Stop() frees the looping source at once, with no frame stepped. The second source is still
    // playing its click, so the first is the one handed out and the pool stays at two.
    EXPECT_EQ(sound.GetAudioSource().Get(), first);
    EXPECT_EQ(sound.SourcePool().size(), 2u);
}

// An effect played while effects are off still takes a source and runs its time. Silence comes
// from the mixer group, so the pool behaves the same in both states.
TEST(SoundManager, EffectsSwitchedOffStillRunOnThePoolInaudibly) {
    SoundRig rig({.Stored = {{"IsSFXOn", 0}}});
    SoundManager& sound = rig.Sound();
    sound.PlayButtonSFX();
    sound.PlayButtonSFX();
    // No frame passes between the two plays, so the first source is still busy and a second one
    // has to be made.
    ASSERT_EQ(sound.SourcePool().size(), 2u);
    for (const auto& source : sound.SourcePool()) {
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(source->EffectiveVolume(), 0.0f);
    }
    EXPECT_TRUE(sound.TurnOnOffSFX());
    // The same source that was started in silence is read again without stepping a frame, so the
    // level change must reach sounds already playing.
    EXPECT_GT(sound.SourcePool()[0]->EffectiveVolume(), 0.0f) << "heard at once when switched on";
}

TEST(SoundManager, TheFirstManagerSurvivesASceneLoadAndTheCopyDestroysItself) {
    SoundRig rig;
    SoundManager* first = &rig.Sound();
    // The handle turns false once its object is destroyed, so survival can be tested without
    // touching a pointer that may dangle.
    Handle<GameObject> firstRoot(&first->GetGameObject());
    first->TurnOnOffMusic(false);
    // The silenced music still holds its voice on the device. This count of one is the baseline
    // that a second music would raise to two.
    ASSERT_EQ(rig.Device().ActiveVoices(), 1);

    ASSERT_TRUE(rig.ReloadScene());
    // Start hooks run as frames are stepped, so a copy that wrongly started would have done so by
    // the checks below.
    rig.Frames(2);
    EXPECT_TRUE(firstRoot) << "the first manager survives the scene load";
    EXPECT_EQ(SoundManager::Ins(), first);
    int managers = 0;
    // Ins() can show only one manager, so the world's objects are walked to find a copy that was
    // left behind.
    rig.GetWorld().ForEachObject([&managers](GameObject& o) {
        if (o.GetComponent<SoundManager>()) ++managers;
    });
    EXPECT_EQ(managers, 1) << "the copy's root is gone";
    // The copy must not have started: a second music, or its levels over the live switches.
    EXPECT_EQ(rig.Device().ActiveVoices(), 1);
    EXPECT_FLOAT_EQ(rig.Level("MusicVol"), kOff);
    EXPECT_FALSE(first->IsMusicOn());
}

// An empty Mixer writes no mixer file at all. Fields replaces the manager's whole field list here,
// unlike ExtraFields in StartCase, which adds to it.
struct BadCase {
    const char* Name;
    std::string Mixer;
    std::string Fields;
    const char* Logged;  // a fragment of the error line
};

TEST(SoundManager, BadAssetsAreLoggedAndTheGameGoesOn) {
    const BadCase cases[] = {
        {"no mixer file", "", kManagerFields, "mixer 'Audio/Mixer' could not be loaded"},
        {"broken mixer", "{ \"groups\": [ ", kManagerFields,
         "mixer 'Audio/Mixer' could not be loaded"},
        {"a volume beyond double range",
         R"({ "groups": [ { "path": "Master/Music", "volume": 1e400 } ] })", kManagerFields,
         "mixer 'Audio/Mixer' could not be loaded; the game stays silent"},
        {"mixer without groups or parameters", R"({ "groups": [ { "path": "Master" } ] })",
         kManagerFields, "has no group matching \"Music\""},
        {"empty mixer field", kGoodMixer, R"("mainMix": "", "sfxClips": ["Audio/Click"])",
         "field mainMix is empty"},
        {"missing clips", kGoodMixer,
         R"("mainMix": "Audio/Mixer", "sfxClips": ["Audio/Nope"], "musicClips": ["Audio/Gone"])",
         "sfxClips[0] 'Audio/Nope' is missing"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The rig throws when the boot fails, so getting past this line already shows that the bad
        // asset did not stop the game.
        SoundRig rig({.Mixer = c.Mixer, .Fields = c.Fields});
        // Log is the rig's first member, so it exists before the application boots and sees the
        // errors of boot and of the first frame.
        EXPECT_TRUE(rig.Log.Contains(c.Logged));
        SoundManager& sound = rig.Sound();
        ASSERT_TRUE(sound.MainMix()) << "a mixer that failed to load leaves a silent one";
        // Everything still answers: the switches are stored, effects take pool sources.
        EXPECT_FALSE(sound.TurnOnOffMusic());
        EXPECT_EQ(rig.Store().GetInt("IsMusicOn", 99), 0);
        EXPECT_FALSE(sound.TurnOnOffSFX());
        sound.PlayButtonSFX();
        EXPECT_EQ(sound.SourcePool().size(), 1u);
        // In the last two cases the manager has no usable music for index 0: one lists no music at
        // all, the other names a missing clip. The call and the frames after it must still run
        // through.
        sound.ChangeBGM(0);
        rig.Frames(3);
    }
}

// The rig lists two effects and one music, so effect 2 and music 1 are each one past the end, and
// -1 lies below the start.
TEST(SoundManager, IndexesOutsideTheClipListsAreLoggedAndPlayNothing) {
    SoundRig rig;
    SoundManager& sound = rig.Sound();
    EXPECT_FALSE(sound.PlaySFX(2, false));
    EXPECT_FALSE(sound.PlaySFX(-1, true));
    EXPECT_TRUE(rig.Log.Contains("no sound effect 2 (sfxClips has 2)"));
    // A refused index must not take or create a source, so the pool is still empty after both
    // calls.
    EXPECT_TRUE(sound.SourcePool().empty());
    sound.ChangeBGM(1);
    EXPECT_TRUE(rig.Log.Contains("no music 1 (musicClips has 1)"));
    EXPECT_TRUE(sound.MusicSource()->IsPlaying()) << "the music carries on";
}

TEST(SoundManager, ChangeBGMRestartsTheMusicLoopingFromTheStart) {
    SoundRig rig;
    SoundManager& sound = rig.Sound();
    audio::AudioSource* music = sound.MusicSource();
    // Looping is turned off by hand, so that only ChangeBGM can be what turns it back on.
    music->Loop = false;
    // Sixty frames are one second, half of the 2 s clip, so the music is still playing when
    // ChangeBGM is called.
    rig.Frames(60);
    sound.ChangeBGM(0);
    EXPECT_TRUE(music->Loop);
    rig.Frames(180);  // 3 s, past the 2 s clip: only a looping music is still on
    EXPECT_TRUE(music->IsPlaying());
}

}  // namespace
}  // namespace aha::game::testing
