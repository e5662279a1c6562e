/*
 * Plays one main clip and any number of overlapping one-shots for a game object, as voices on the
 * World's audio device. Clip and group may arrive as text from a template; they wait as pending
 * strings until ResolvePending finds an AudioSystem. Play and PlayOneShot both pass through
 * ReadyToPlay, which resolves them first, and Adopt, which ties the stored voice ids to one
 * device. Later calls reach the voices through VoiceDevice, which gives null once that device is
 * no longer the World's. Two separate flags, paused and appPaused, hold the voices.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace aha::audio {

void AudioSource::Visit(FieldVisitor& v) {
    // A pending path wins over the clip still loaded, so a visitor that reads the fields sees the
    // latest value written.
    std::string clipField = clipPending || !clip ? clipPath : clip->Name();
    std::string groupField = GroupString();
    // Copies from before the visit, to tell whether the visitor wrote a new value. Without the
    // comparison, merely reading the fields would mark them pending and load again.
    std::string clipBefore = clipField, groupBefore = groupField;
    v("Clip", clipField);
    v("Volume", volume);
    v("Loop", Loop);
    v("PlayOnAwake", PlayOnAwake);
    v("OutputGroup", groupField);
    // The visitor writes the member directly and bypasses SetVolume, so the 0..1 range is enforced
    // again here.
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Resolution needs the World's AudioSystem, which a template under construction may not
    // reach yet: remember the strings and resolve at Awake, OnEnable or Play.
    if (clipField != clipBefore) {
        clipPath = std::move(clipField);
        clipPending = true;
    }
    if (groupField != groupBefore) {
        groupPath = std::move(groupField);
        groupPending = true;
    }
}

std::string AudioSource::GroupString() const {
    if (groupPending || !outputGroup) return groupPending ? groupPath : std::string();
    // Keep the form it was written in; a group set in code is named with its mixer.
    if (!groupPath.empty()) return groupPath;
    return outputGroup->GetMixer().Name() + ":" + outputGroup->FullPath();
}

// ResolvePending asks quietly, since it may run before the system exists; ReadyToPlay asks with
// report set, and the error appears once per source.
AudioSystem* AudioSource::System(bool report) {
    AudioSystem* system = GetWorld().GetService<AudioSystem>();
    if (!system && report && !reportedNoSystem) {
        reportedNoSystem = true;
        log::Error("audio: AudioSource on '" + GetGameObject().Name +
                   "' has no AudioSystem in its World (call audio::AudioSystem::Install); it stays "
                   "silent");
    }
    return system;
}

AudioDevice* AudioSource::VoiceDevice() const {
    if (!voiceDevice) return nullptr;
    AudioSystem* system = GetWorld().GetService<AudioSystem>();
    // A replaced service means a new device: our ids would name its voices, so forget them.
    return system && &system->Device() == voiceDevice ? voiceDevice : nullptr;
}

void AudioSource::ResolvePending() {
    if (!clipPending && !groupPending) return;
    AudioSystem* system = System(false);
    // The pending flags stay set, so the next Awake, OnEnable or Play tries again.
    if (!system) return;
    if (clipPending) {
        // Cleared before the result is known: a path that fails to load is not tried again until a
        // new one is set.
        clipPending = false;
        SetClip(clipPath.empty() ? nullptr : system->LoadClip(clipPath));
    }
    if (groupPending) {
        groupPending = false;
        outputGroup = system->ResolveGroup(groupPath);
        if (!outputGroup) groupPath.clear();
    }
}

void AudioSource::SetClip(ClipPtr newClip) {
    clipPending = false;
    clipPath = newClip ? newClip->Name() : std::string();
    // Setting the same clip again does not interrupt it. A different one stops the main voice,
    // while one-shots play on.
    if (newClip == clip) return;
    StopMain();
    clip = std::move(newClip);
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    AudioDevice* device = VoiceDevice();
    if (!device) return;
    device->SetVolume(voice, volume);
    // Each one-shot keeps its own scale: at volume 0.5 a shot with scale 0.8 goes to 0.4.
    for (const OneShot& shot : oneShots) device->SetVolume(shot.Voice, volume * shot.Scale);
}

void AudioSource::SetOutputGroup(GroupPtr group) {
    groupPending = false;
    groupPath.clear();
    outputGroup = std::move(group);
}

float AudioSource::EffectiveVolume() const {
    return volume * (outputGroup ? outputGroup->EffectiveGain() : 1.0f);
}

AudioSystem* AudioSource::ReadyToPlay(const char* call) {
    // A disabled source refuses to play. Pending strings are resolved before returning, so callers
    // may test clip straight afterwards.
    if (!IsActiveAndEnabled()) {
        log::Warning("audio: AudioSource on '" + GetGameObject().Name +
                     "' is disabled or inactive; " + call + " ignored");
        return nullptr;
    }
    AudioSystem* system = System(true);
    if (system) ResolvePending();
    return system;
}

void AudioSource::Play() {
    AudioSystem* system = ReadyToPlay("Play");
    if (!system) return;
    StopMain();
    paused = false;
    ApplyPause();  // a restart also lets held one-shots go on
    if (!clip) return;
    // Must come before the new id is stored, because Adopt clears the old ids when the device has
    // changed.
    AudioDevice& device = Adopt(system->Device());
    VoiceDef def;
    def.Volume = volume;
    def.GroupGain = outputGroup ? outputGroup->GainSignal() : nullptr;
    def.Loop = Loop;
    voice = device.Play(clip, def);
    // Only the application's pause can still apply here; paused was cleared above.
    if (appPaused) device.SetPaused(voice, true);
}

void AudioSource::PlayOneShot(const ClipPtr& shotClip, float volumeScale) {
    if (!shotClip) {
        log::Warning("audio: PlayOneShot on '" + GetGameObject().Name + "' was given no clip");
        return;
    }
    AudioSystem* system = ReadyToPlay("PlayOneShot");
    if (!system) return;
    PruneOneShots();
    AudioDevice& device = Adopt(system->Device());
    // Negative scales become silence. There is no upper limit here, so scale 2 at volume 0.5 gives
    // 1.
    float scale = std::max(volumeScale, 0.0f);
    VoiceDef def;
    def.Volume = volume * scale;
    def.GroupGain = outputGroup ? outputGroup->GainSignal() : nullptr;
    VoiceId shot = device.Play(shotClip, def);
    if (!shot.Valid()) return;
    // A shot started during a pause is held like the others and goes on with them.
    if (paused || appPaused) device.SetPaused(shot, true);
    oneShots.push_back({shot, scale});
}

AudioDevice& AudioSource::Adopt(AudioDevice& device) {
    if (voiceDevice != &device) {
        voice = {};  // ids of a replaced device's voices would name the new device's
        oneShots.clear();
        voiceDevice = &device;
    }
    return device;
}

void AudioSource::StopMain() {
    if (AudioDevice* device = VoiceDevice()) device->Stop(voice);
    voice = {};
}

// Unlike StopMain, this also ends the one-shots and lifts the source's own pause. appPaused stays,
// as only the application changes it.
void AudioSource::Stop() {
    AudioDevice* device = VoiceDevice();
    if (device) {
        device->Stop(voice);
        for (const OneShot& shot : oneShots) device->Stop(shot.Voice);
    }
    voice = {};
    oneShots.clear();
    paused = false;
}

void AudioSource::Pause() {
    paused = true;
    ApplyPause();
}

void AudioSource::UnPause() {
    if (!paused) return;
    // The voices stay held if the application is paused as well; ApplyPause combines both flags.
    paused = false;
    ApplyPause();
}

void AudioSource::ApplyPause() {
    AudioDevice* device = VoiceDevice();
    if (!device) return;
    bool hold = paused || appPaused;
    device->SetPaused(voice, hold);
    for (const OneShot& shot : oneShots) device->SetPaused(shot.Voice, hold);
}

void AudioSource::PruneOneShots() {
    AudioDevice* device = VoiceDevice();
    if (!device) {
        oneShots.clear();
        return;
    }
    // Drops shots that have finished, so the list does not grow with each PlayOneShot.
    std::erase_if(oneShots, [device](const OneShot& s) { return !device->IsActive(s.Voice); });
}

bool AudioSource::IsPlaying() const {
    // The source's own pause counts as not playing; the application's pause is not tested here.
    if (paused) return false;
    AudioDevice* device = VoiceDevice();
    if (!device) return false;
    if (device->IsActive(voice)) return true;
    return std::any_of(oneShots.begin(), oneShots.end(),
                       [device](const OneShot& s) { return device->IsActive(s.Voice); });
}

void AudioSource::Awake() {
    ResolvePending();
}

void AudioSource::OnEnable() {
    ResolvePending();
    // Runs on each enable, so switching a source off and on starts its clip from the beginning.
    if (PlayOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::OnApplicationPause(bool pausedByApp) {
    // Kept apart from paused so that resuming the application does not release a source that was
    // paused by its own Pause call.
    appPaused = pausedByApp;
    ApplyPause();
}

}  // namespace aha::audio
