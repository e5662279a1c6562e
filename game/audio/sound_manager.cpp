#include "game/audio/sound_manager.h"

#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/memory_key_value_store.h"
#include "game/flow/single_instance.h"

namespace aha::game {

namespace {

// Only 1 reads as on: a corrupt or foreign stored value must not turn sound on by surprise.
bool StoredOn(KeyValueStore& store, const char* key) {
    return store.GetInt(key, 1) == 1;
}

std::string MixerFile(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? path : path + ".json";
}

// The loaded clip for a list index the caller has checked against the field; a load that stopped
// half-way leaves the loaded list short, and that index then plays nothing instead of reading
// past the end.
audio::ClipPtr ClipAt(const std::vector<audio::ClipPtr>& clips, int index) {
    return index >= 0 && static_cast<size_t>(index) < clips.size()
               ? clips[static_cast<size_t>(index)]
               : nullptr;
}

// Stands in for a mixer asset that failed to load: the groups and parameters the switches use,
// under a muted Master. The game then stays silent (never louder than the player chose) and every
// switch still works and is stored.
std::shared_ptr<audio::Mixer> SilentMixer() {
    auto mix = audio::Mixer::Create("SilentMix", SoundManager::kOffVolume);
    for (auto [group, parameter] : {std::pair{"Music", "MusicVol"}, std::pair{"SFX", "SFXVol"}}) {
        if (audio::GroupPtr g = mix->AddGroup(*mix->Master(), group))
            mix->ExposeParameter(parameter, *g);
    }
    return mix;
}

}  // namespace

SoundManager* SoundManager::Ins() {
    return SingleInstance<SoundManager>::Ins();
}

void SoundManager::Visit(FieldVisitor& v) {
    v("mainMix", mainMixPath);
    v("sourcePool", sourcePool);
    v("musicSource", musicSource);
    v("sfxClips", sfxClips);
    v("musicClips", musicClips);
    v("onSFXVol", onSFXVol);
    v("onMusicVol", onMusicVol);
    v("isMusicOn", isMusicOn);
    v("isSFXOn", isSFXOn);
}

void SoundManager::Awake() {
    SingleInstance<SoundManager>::RegisterFirst(this);
}

void SoundManager::OnDestroy() {
    SingleInstance<SoundManager>::Unregister(this);
}

audio::AudioSystem* SoundManager::System() {
    return GetWorld().GetService<audio::AudioSystem>();
}

KeyValueStore& SoundManager::Store() {
    World& world = GetWorld();
    if (KeyValueStore* store = world.GetService<KeyValueStore>()) return *store;
    // A scene run without the app's services (a tool, a test) still plays; switches are not kept.
    if (!reportedNoStore) {
        log::Warning("SoundManager: no settings store; the sound switches are kept in memory only");
        reportedNoStore = true;
    }
    return world.SetService<KeyValueStore>(std::make_unique<MemoryKeyValueStore>());
}

void SoundManager::LoadAssets() {
    if (assetsLoaded) return;
    assetsLoaded = true;
    audio::AudioSystem* system = System();
    if (!system) {
        log::Error("SoundManager: the World has no audio system; the game stays silent");
        sfx.assign(sfxClips.size(), nullptr);
        music.assign(musicClips.size(), nullptr);
        return;
    }
    if (mainMixPath.empty()) {
        log::Error("SoundManager: field mainMix is empty; the game stays silent");
    } else {
        mainMix = system->LoadMixer(MixerFile(mainMixPath));
        if (!mainMix)
            log::Error("SoundManager: mixer '" + mainMixPath +
                       "' could not be loaded; the game stays silent");
    }
    if (!mainMix) {
        mainMix = SilentMixer();
        system->AddMixer(mainMix);
    }
    auto load = [system](const std::vector<std::string>& paths, const char* field) {
        std::vector<audio::ClipPtr> clips;
        for (size_t i = 0; i < paths.size(); ++i) {
            audio::ClipPtr clip = paths[i].empty() ? nullptr : system->LoadClip(paths[i]);
            if (!clip)
                log::Error(std::string("SoundManager: ") + field + "[" + std::to_string(i) + "] '" +
                           paths[i] + "' is missing; that sound stays silent");
            clips.push_back(std::move(clip));
        }
        return clips;
    };
    sfx = load(sfxClips, "sfxClips");
    music = load(musicClips, "musicClips");
}

audio::GroupPtr SoundManager::Group(const char* name) {
    if (!mainMix) return nullptr;
    std::vector<audio::GroupPtr> groups = mainMix->FindMatchingGroups(name);
    if (groups.empty()) {
        log::Error("SoundManager: mixer '" + mainMixPath + "' has no group matching \"" + name +
                   "\"; its sounds bypass the switch");
        return nullptr;
    }
    return groups.front();
}

void SoundManager::ApplyVolume(const char* parameter, bool on, float onVolume) {
    if (!mainMix) return;
    if (!mainMix->SetFloat(parameter, on ? onVolume : kOffVolume))
        log::Error("SoundManager: mixer '" + mainMixPath + "' does not expose \"" + parameter +
                   "\"");
}

void SoundManager::StoreSwitch(const char* key, bool on) {
    Store().SetInt(key, on ? 1 : 0);
}

void SoundManager::Start() {
    // A copy brought by a later scene destroyed its root in Awake. Whatever order the hooks run
    // in, it must never start a second music or overwrite the live switches' mixer levels.
    if (Ins() != this) return;
    LoadAssets();
    if (!musicSource) {
        audio::AudioSource& source = GetGameObject().AddComponent<audio::AudioSource>();
        source.SetOutputGroup(Group("Music"));
        source.Loop = true;
        musicSource = Handle<audio::AudioSource>(&source);
        if (!music.empty()) {
            source.SetClip(music.front());
            source.Play();
        }
    }
    KeyValueStore& store = Store();
    isSFXOn = StoredOn(store, "IsSFXOn");
    isMusicOn = StoredOn(store, "IsMusicOn");
    ApplyVolume("SFXVol", isSFXOn, onSFXVol);
    ApplyVolume("MusicVol", isMusicOn, onMusicVol);
}

bool SoundManager::TurnOnOffMusic() {
    TurnOnOffMusic(!isMusicOn);
    return isMusicOn;
}

bool SoundManager::TurnOnOffSFX() {
    TurnOnOffSFX(!isSFXOn);
    return isSFXOn;
}

// The set-to-value forms also set the flag: the popup reads the flags, so a stored and applied
// switch with a stale flag would show the wrong state and flip the wrong way next time.
void SoundManager::TurnOnOffMusic(bool IsOn) {
    isMusicOn = IsOn;
    StoreSwitch("IsMusicOn", isMusicOn);
    ApplyVolume("MusicVol", isMusicOn, onMusicVol);
}

void SoundManager::TurnOnOffSFX(bool IsOn) {
    isSFXOn = IsOn;
    StoreSwitch("IsSFXOn", isSFXOn);
    ApplyVolume("SFXVol", isSFXOn, onSFXVol);
}

Handle<audio::AudioSource> SoundManager::GetAudioSource() {
    // Sources the scene destroyed read as none; they are dropped rather than handed out.
    std::erase_if(sourcePool, [](const Handle<audio::AudioSource>& s) { return !s.Get(); });
    for (const Handle<audio::AudioSource>& source : sourcePool) {
        if (!source->IsPlaying()) return source;
    }
    if (!assetsLoaded) LoadAssets();
    audio::AudioSource& source = GetGameObject().AddComponent<audio::AudioSource>();
    source.SetOutputGroup(Group("SFX"));
    sourcePool.emplace_back(&source);
    return sourcePool.back();
}

Handle<audio::AudioSource> SoundManager::PlaySFX(int sfxId, bool IsLoop) {
    if (!assetsLoaded) LoadAssets();
    if (sfxId < 0 || sfxId >= static_cast<int>(sfxClips.size())) {
        log::Error("SoundManager: no sound effect " + std::to_string(sfxId) + " (sfxClips has " +
                   std::to_string(sfxClips.size()) + ")");
        return {};
    }
    Handle<audio::AudioSource> source = GetAudioSource();
    if (audio::AudioSource* s = source.Get()) {
        s->SetClip(ClipAt(sfx, sfxId));
        s->Loop = IsLoop;
        s->Play();
    }
    return source;
}

void SoundManager::PlayButtonSFX() {
    PlaySFX(kButtonSFX, false);
}

void SoundManager::ChangeBGM(int musicId) {
    if (!assetsLoaded) LoadAssets();
    if (musicId < 0 || musicId >= static_cast<int>(musicClips.size())) {
        log::Error("SoundManager: no music " + std::to_string(musicId) + " (musicClips has " +
                   std::to_string(musicClips.size()) + ")");
        return;
    }
    audio::AudioSource* source = musicSource.Get();
    if (!source) {
        log::Error("SoundManager: no music source; call ChangeBGM after the manager has started");
        return;
    }
    source->SetClip(ClipAt(music, musicId));
    source->Loop = true;
    source->Play();
}

}  // namespace aha::game
