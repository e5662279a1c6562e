#pragma once
// The game's music and sound effects, and the music and effect switches of the settings popup.
//
// Switching a sound off never stops it: the matching mixer group is pulled down to kOffVolume, so
// the music keeps its position and comes back where it is when switched on again. Effects play on
// a pool of sources on the manager's own object that grows only when every source is busy.
//
// One manager lives for the whole run: the first one created takes `Ins` and survives scene
// loads; a copy that a later scene brings destroys its own root object before it starts.
//
// Serialised fields, in order: "mainMix" (mixer asset path, "Audio/Mixer"; ".json" is added when
// the path has no extension), "sourcePool" (effect sources, normally empty), "musicSource" (a
// source of the scene, or none to create one at start), "sfxClips" and "musicClips" (clip paths,
// "Audio/Click"), "onSFXVol" and "onMusicVol" (dB while on), "isMusicOn", "isSFXOn" (overwritten
// by the stored switches at start).

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace aha {
class KeyValueStore;
}

namespace aha::audio {
class AudioSystem;
}

namespace aha::game {

class SoundManager final : public Component {
    AHA_COMPONENT(SoundManager)
public:
    // The mixer level of a group that is switched off, in dB: silence.
    static constexpr float kOffVolume = -80.0f;
    // Indexes into sfxClips used by the game.
    static constexpr int kButtonSFX = 0;
    static constexpr int kWinSFX = 1;
    static constexpr int kBuzzSFX = 2;  // a failed attempt where nothing can vibrate

    // The live manager, or nullptr; callers test it before every click or effect.
    static SoundManager* Ins();

    // The switches: the editor values until Start reads the stored ones.
    bool IsMusicOn() const { return isMusicOn; }
    bool IsSFXOn() const { return isSFXOn; }

    // Flip the switch, store 1 or 0 under "IsMusicOn" / "IsSFXOn", move the group's mixer
    // parameter to the on level or kOffVolume; return the new state (true = on). Any time the
    // manager is in the World; what is playing keeps playing at the new level.
    bool TurnOnOffMusic();
    bool TurnOnOffSFX();
    // Set the switch to `IsOn`, then store and apply it as the flips do.
    void TurnOnOffMusic(bool IsOn);
    void TurnOnOffSFX(bool IsOn);

    // A source of the pool that is not playing, in pool order; a new one routed to the "SFX"
    // group when all are busy. The pool is never trimmed. The handle reads as none once the
    // manager's object is gone.
    Handle<audio::AudioSource> GetAudioSource();
    // Effect 0 (the button click) once.
    void PlayButtonSFX();
    // Effect `sfxId`, looping when `IsLoop`; the source playing it, so that a caller can stop a
    // looping effect. An index outside sfxClips is logged and plays nothing (empty handle). Any
    // time the manager is in the World (the clips load on first use); plays even while switched
    // off, silenced by its group.
    Handle<audio::AudioSource> PlaySFX(int sfxId, bool IsLoop);
    // The music becomes musicClips[musicId], looping, from its beginning. After Start (before it
    // there is no music source: logged, nothing plays). A bad index is logged and the music
    // carries on.
    void ChangeBGM(int musicId);

    // For the game's tests and debug views.
    const std::vector<Handle<audio::AudioSource>>& SourcePool() const { return sourcePool; }
    audio::AudioSource* MusicSource() const { return musicSource.Get(); }
    const std::shared_ptr<audio::Mixer>& MainMix() const { return mainMix; }

    void Visit(FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    audio::AudioSystem* System();
    KeyValueStore& Store();
    // Resolves the mixer path and the clip paths once, logging each one that is missing.
    void LoadAssets();
    // The first group of the mixer whose path contains `name`; nullptr (and one error) otherwise.
    audio::GroupPtr Group(const char* name);
    void ApplyVolume(const char* parameter, bool on, float onVolume);
    void StoreSwitch(const char* key, bool on);

    std::string mainMixPath = "Audio/Mixer";
    std::shared_ptr<audio::Mixer> mainMix;  // resolved from mainMixPath; nullptr when missing
    std::vector<Handle<audio::AudioSource>> sourcePool;
    Handle<audio::AudioSource> musicSource;
    std::vector<std::string> sfxClips;    // paths; index 0 click, 1 level win
    std::vector<std::string> musicClips;  // paths; index 0 the background music
    float onSFXVol = 0;
    float onMusicVol = -10;
    bool isMusicOn = true;
    bool isSFXOn = true;

    std::vector<audio::ClipPtr> sfx;    // loaded sfxClips, nullptr where a clip is missing
    std::vector<audio::ClipPtr> music;  // loaded musicClips
    bool assetsLoaded = false;
    bool reportedNoStore = false;
};

}  // namespace aha::game
