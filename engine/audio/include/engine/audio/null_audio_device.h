#pragma once
// The silent provider: decodes nothing (clip lengths come from file headers) and ends voices when
// pushed time passes their clip's length. Game logic behaves as with a sound card, frame-exactly.

#include <vector>

#include "engine/audio/audio_device.h"

namespace aha::audio {

class NullAudioDevice final : public AudioDevice {
public:
    bool HasOutput() const override { return false; }
    ClipPtr DecodeClip(std::string name, std::span<const std::byte> bytes) override;
    VoiceId Play(const ClipPtr& clip, const VoiceDef& def) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsActive(VoiceId voice) const override;
    int ActiveVoices() const override;
    void Advance(float dt) override;

    // Seconds played by an active voice (0 for a stale id); for tests of pause and looping.
    double Position(VoiceId voice) const;

private:
    struct Slot {
        uint32_t Generation = 0;
        bool Active = false;
        bool Paused = false;
        bool Loop = false;
        double Position = 0;
        double Length = 0;
        ClipPtr Clip;
    };
    Slot* Find(VoiceId voice);
    const Slot* Find(VoiceId voice) const;

    std::vector<Slot> slots;
};

}  // namespace aha::audio
