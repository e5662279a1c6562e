#pragma once
// An AudioDevice whose output opens later: it answers at once while the output is not open yet
// (its library still loading), so that the first frame never waits for sound. What is asked of it
// before then is kept and handed to the output when it opens, at the first Advance at which
// `ready` holds (OpenAudioDeviceWhenLoaded in audio_device.h makes one for SDL_mixer).
//
// Until the output opens:
//   - DecodeClip keeps the file (DecodeOwnedClip takes it, DecodeClip copies it); the clip's
//     length comes from its header (0 when the header does not read: the output judges the file
//     when it opens). An empty file is refused at once, with an error line.
//   - Play gives a voice that is active at once and obeys Stop, SetPaused and SetVolume; the
//     unpaused time pushed by Advance is counted for it. HasOutput() is false.
// When it opens, the clips still referenced are decoded by the output in the order they came
// (a file it cannot decode gets its error line then, and its voices end), and each voice still
// active starts from its beginning with its latest volume, pause and group gain (the gain is the
// mixer's live value, so levels set meanwhile hold). Music and loops always start. A sound effect
// (shorter than kMusicSeconds, not looping) whose length of unpaused time has already passed is
// dropped instead: it would be heard late, after what it belonged to; one still within its
// length plays, late by the wait. From then on every call goes to the output; ids and clips
// given out before stay valid.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"

namespace aha::audio {

class DeferredAudioDevice final : public AudioDevice {
public:
    using Ready = std::function<bool()>;
    // Never null: a device that cannot open returns a NullAudioDevice (after its error line).
    using Opener = std::function<std::unique_ptr<AudioDevice>()>;

    DeferredAudioDevice(Ready ready, Opener open);
    ~DeferredAudioDevice() override;
    DeferredAudioDevice(const DeferredAudioDevice&) = delete;
    DeferredAudioDevice& operator=(const DeferredAudioDevice&) = delete;

    // True once the output has been opened (whether or not it reached a driver).
    bool IsOpen() const { return output != nullptr; }

    bool HasOutput() const override;
    ClipPtr DecodeClip(std::string name, std::span<const std::byte> bytes) override;
    ClipPtr DecodeOwnedClip(std::string name, std::vector<std::byte> bytes) override;
    VoiceId Play(const ClipPtr& clip, const VoiceDef& def) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsActive(VoiceId voice) const override;
    int ActiveVoices() const override;
    // Opens the output first when it is not open and `ready` holds.
    void Advance(float dt) override;

private:
    struct KeptClip;
    struct KeptVoice {
        uint32_t Generation = 0;
        bool Active = false;
        ClipPtr Clip;  // ours, until the output plays the voice
        VoiceDef Def;  // Volume follows SetVolume
        bool Paused = false;
        double Played = 0;  // unpaused seconds pushed before the output opened
        VoiceId Output;     // the output's voice once it opened (a weak handle, as all ids)
    };

    void Open();
    // The output's clip for one of ours made before it opened; other clips pass unchanged.
    ClipPtr OutputClip(const ClipPtr& clip) const;
    // The kept voice of an id this device gave out before its output opened.
    KeptVoice* Find(VoiceId voice);
    const KeptVoice* Find(VoiceId voice) const;
    // The output's id for a voice (invalid for a stale one); the output's own ids pass unchanged.
    VoiceId OutputVoice(VoiceId voice) const;
    void End(KeptVoice& voice);

    Ready ready;
    Opener open;
    std::unique_ptr<AudioDevice> output;
    // Clips made before the output opened, by their Backend(), in the order they came.
    std::vector<std::weak_ptr<KeptClip>> keptOrder;
    std::map<const void*, std::weak_ptr<KeptClip>> keptClips;
    std::vector<KeptVoice> voices;  // ids: Slot kKeptSlotBase + index
};

}  // namespace aha::audio
