#pragma once
// AudioSource: a component that plays clips into a mixer group.
//
// One main voice (Play/Stop/Pause, the clip and Loop) plus any number of fire-and-forget one-shots
// (PlayOneShot). Each sounding voice holds one device channel; Stop, a finished non-looping clip,
// disabling and destroying the source all free theirs. Effective level of a voice:
//     Volume (× the one-shot's scale) × gain chain of the output group (see mixer.h),
// re-applied as soon as a mixer parameter or Volume changes. No output group bypasses the mixer.
//
// Life-cycle: PlayOnAwake starts the clip each time the source becomes enabled and active (the
// first time included); disabling stops every voice, as does destruction. While the application is
// paused voices are held and resume with it; IsPlaying still reads true then.
//
// Needs the World's AudioSystem (AudioSystem::Install); without one, Play logs one error and the
// source stays silent and not playing.
//
// Serialised fields, in order: "Clip" (clip path, loaded through the AudioSystem), "Volume",
// "Loop", "PlayOnAwake", "OutputGroup" (a group reference, see AudioSystem::ResolveGroup). Paths
// set by a template resolve when the source awakes, is enabled or plays.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace aha::audio {

class AudioSystem;

class AudioSource final : public Component {
    AHA_COMPONENT(AudioSource)

public:
    void Visit(FieldVisitor& v) override;

    // Read by Play: changing it while playing takes effect at the next Play.
    bool Loop = false;
    // Play when the source becomes enabled and active. Default off.
    bool PlayOnAwake = false;

    // Assigning a different clip stops the main voice (one-shots carry on); the same clip is a
    // no-op. Null clears it.
    void SetClip(ClipPtr clip);
    const ClipPtr& Clip() const { return clip; }
    // 0…1 (clamped); heard at once on every voice of this source.
    void SetVolume(float volume);
    float Volume() const { return volume; }
    // nullptr bypasses the mixer. Applies from the next Play (a voice keeps the routing it began
    // with).
    void SetOutputGroup(GroupPtr group);
    const GroupPtr& OutputGroup() const { return outputGroup; }

    // Starts the clip from its beginning, restarting it if it plays. A disabled or inactive
    // source logs a warning and stays silent; no clip: nothing plays.
    void Play();
    // Stops the main voice and every one-shot.
    void Stop();
    // Holds every voice where it is / lets them go on. UnPause without Pause does nothing.
    void Pause();
    void UnPause();
    bool IsPaused() const { return paused; }
    // True while the main voice or a one-shot sounds (until a non-looping clip ends); false while
    // paused by Pause.
    bool IsPlaying() const;
    // Plays `clip` once over whatever this source plays, at Volume × volumeScale (volumeScale ≥ 0).
    // Not affected by SetClip or Play; ended by Stop.
    void PlayOneShot(const ClipPtr& clip, float volumeScale = 1);

    // Volume × the output group's effective gain: what a voice of this source is heard at.
    float EffectiveVolume() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    struct OneShot {
        VoiceId Voice;
        float Scale = 1;
    };

    AudioSystem* System(bool report);
    // The service when this source may start a voice; else a warning or error and nullptr.
    AudioSystem* ReadyToPlay(const char* call);
    AudioDevice* VoiceDevice() const;  // the device our voices live on, if it still serves
    // Makes `device` the one our voice ids refer to, forgetting ids of any previous one.
    AudioDevice& Adopt(AudioDevice& device);
    void ResolvePending();
    void StopMain();
    void PruneOneShots();
    void ApplyPause();
    std::string GroupString() const;

    ClipPtr clip;
    float volume = 1;
    GroupPtr outputGroup;
    // Serialised forms. A template writes these; they resolve to clip / outputGroup when pending.
    std::string clipPath;
    std::string groupPath;
    bool clipPending = false;
    bool groupPending = false;

    VoiceId voice;
    std::vector<OneShot> oneShots;
    AudioDevice* voiceDevice = nullptr;
    bool paused = false;
    bool appPaused = false;
    bool reportedNoSystem = false;
};

}  // namespace aha::audio
