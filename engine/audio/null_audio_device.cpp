/*
 * Keeps the timing of voices without producing sound. Play fills a slot and returns its index and
 * generation, and Stop, SetPaused, IsActive and Position use Find to turn that id back into a
 * slot. Positions move only in Advance, which also wraps looping voices and ends finished ones.
 */
#include "engine/audio/null_audio_device.h"

#include <cmath>

#include "engine/audio/clip_format.h"
#include "engine/core/log.h"
#include "voice_slots.h"

namespace aha::audio {

ClipPtr NullAudioDevice::DecodeClip(std::string name, std::span<const std::byte> bytes) {
    ClipProbe probe = ProbeClip(bytes);
    if (!probe.Ok) {
        log::Error("audio: cannot read clip '" + name + "': " + probe.Error);
        return nullptr;
    }
    // Only the probed format goes into the clip; its length later decides when a voice ends.
    return std::make_shared<AudioClip>(std::move(name), probe.Format.Length, probe.Format.Frequency,
                                       probe.Format.Channels);
}

VoiceId NullAudioDevice::Play(const ClipPtr& clip, const VoiceDef& def) {
    if (!clip) return {};
    std::optional<size_t> found = FreeSlot(slots, clip->Name());
    if (!found) return {};
    const size_t index = *found;
    Slot& slot = slots[index];
    // A new generation makes ids from the slot's earlier use stale: after a reuse, {3, 4} no
    // longer matches slot 3 at generation 5.
    ++slot.Generation;
    slot.Active = true;
    slot.Paused = false;
    slot.Loop = def.Loop;
    slot.Position = 0;
    slot.Length = clip->Length();
    slot.Clip = clip;
    return {static_cast<int>(index), slot.Generation};
}

NullAudioDevice::Slot* NullAudioDevice::Find(VoiceId voice) {
    if (voice.Slot < 0 || voice.Slot >= static_cast<int>(slots.size())) return nullptr;
    Slot& slot = slots[static_cast<size_t>(voice.Slot)];
    return slot.Active && slot.Generation == voice.Generation ? &slot : nullptr;
}

const NullAudioDevice::Slot* NullAudioDevice::Find(VoiceId voice) const {
    return const_cast<NullAudioDevice*>(this)->Find(voice);
}

void NullAudioDevice::Stop(VoiceId voice) {
    if (Slot* slot = Find(voice)) {
        slot->Active = false;
        slot->Clip.reset();
    }
}

void NullAudioDevice::SetPaused(VoiceId voice, bool paused) {
    if (Slot* slot = Find(voice)) slot->Paused = paused;
}

void NullAudioDevice::SetVolume(VoiceId, float) {}

bool NullAudioDevice::IsActive(VoiceId voice) const {
    return Find(voice) != nullptr;
}

int NullAudioDevice::ActiveVoices() const {
    int n = 0;
    for (const Slot& slot : slots) n += slot.Active ? 1 : 0;
    return n;
}

double NullAudioDevice::Position(VoiceId voice) const {
    const Slot* slot = Find(voice);
    // An ended or unknown voice reads 0, the same as one that has just started.
    return slot ? slot->Position : 0.0;
}

void NullAudioDevice::Advance(float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0)) return;
    for (Slot& slot : slots) {
        if (!slot.Active || slot.Paused) continue;
        slot.Position += dt;
        if (slot.Position < slot.Length) continue;
        // The remainder covers a step longer than the clip: position 6.25 in a 2 second loop
        // becomes 0.25. A looping clip of zero length ends instead, as fmod by zero would give
        // NaN.
        if (slot.Loop && slot.Length > 0) {
            slot.Position = std::fmod(slot.Position, slot.Length);
        } else {
            slot.Active = false;
            slot.Clip.reset();
        }
    }
}

}  // namespace aha::audio
