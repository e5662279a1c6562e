/*
 * Stands in for an audio output that is not open yet. Until then clips are kept as undecoded bytes
 * and voices as records of what was asked, with elapsed time added by Advance. When the ready
 * check passes, Advance calls Open, which creates the output, decodes the surviving clips and then
 * starts the voices still worth hearing. Afterwards calls are forwarded, with clips and voice ids
 * from before the opening translated to the output's own.
 */
#include "engine/audio/deferred_audio_device.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/audio/clip_format.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/log.h"
#include "voice_slots.h"

namespace aha::audio {
namespace {

// Ids of voices asked for before the output opened sit above every id an output gives out.
constexpr int kKeptSlotBase = kMaxVoices;

}  // namespace

// The Backend() of a clip made before the output opened.
struct DeferredAudioDevice::KeptClip {
    std::string Name;
    std::vector<std::byte> Bytes;  // the file, until the output opens
    ClipPtr Output;                // decoded by the output; null when it could not
};

// Calls neither function; the opener runs only from Advance.
DeferredAudioDevice::DeferredAudioDevice(Ready isReady, Opener opener)
    : ready(std::move(isReady)), open(std::move(opener)) {}

DeferredAudioDevice::~DeferredAudioDevice() {
    voices.clear();  // their clips before the output that decoded them
    output.reset();
}

bool DeferredAudioDevice::HasOutput() const {
    return output && output->HasOutput();
}

// The span belongs to the caller and may be gone by the time the output opens, so the bytes are
// copied for keeping.
ClipPtr DeferredAudioDevice::DecodeClip(std::string name, std::span<const std::byte> bytes) {
    if (output) return output->DecodeClip(std::move(name), bytes);
    return DecodeOwnedClip(std::move(name), std::vector<std::byte>(bytes.begin(), bytes.end()));
}

// Before the output opens, only empty data is refused. Other bad data still yields a clip, with
// length 0 when the probe fails, and whether it can be decoded is learnt in Open.
ClipPtr DeferredAudioDevice::DecodeOwnedClip(std::string name, std::vector<std::byte> bytes) {
    if (output) return output->DecodeOwnedClip(std::move(name), std::move(bytes));
    if (bytes.empty()) {
        log::Error("audio: cannot read clip '" + name + "': file is empty");
        return nullptr;
    }
    ClipProbe probe = ProbeClip(bytes);  // before the bytes move to the kept clip
    auto kept = std::make_shared<KeptClip>();
    kept->Name = name;
    kept->Bytes = std::move(bytes);
    keptOrder.push_back(kept);
    // Both containers hold weak references; the returned clip is the owner. Dropping it before the
    // output opens frees the bytes, and Open then has nothing to decode for it.
    keptClips[kept.get()] = kept;
    double length = probe.Ok ? probe.Format.Length : 0.0;
    return std::make_shared<AudioClip>(std::move(name), length, probe.Format.Frequency,
                                       probe.Format.Channels, std::move(kept));
}

// Maps a clip made before the opening to its decoded version, or to null if decoding failed. A
// clip not in the map came from the output and passes through unchanged.
ClipPtr DeferredAudioDevice::OutputClip(const ClipPtr& clip) const {
    if (!clip) return nullptr;
    auto it = keptClips.find(clip->Backend());
    if (it == keptClips.end()) return clip;
    std::shared_ptr<KeptClip> kept = it->second.lock();
    return kept ? kept->Output : clip;  // expired: the address now belongs to another clip
}

// Before opening, this records the request in a slot. Raising the generation makes ids from the
// slot's earlier use stale.
VoiceId DeferredAudioDevice::Play(const ClipPtr& clip, const VoiceDef& def) {
    if (output) return output->Play(OutputClip(clip), def);
    if (!clip) return {};
    std::optional<size_t> found = FreeSlot(voices, clip->Name());
    if (!found) return {};
    const size_t index = *found;
    KeptVoice& voice = voices[index];
    ++voice.Generation;
    voice.Active = true;
    voice.Clip = clip;
    voice.Def = def;
    voice.Def.Volume = std::clamp(def.Volume, 0.0f, 1.0f);
    voice.Paused = false;
    voice.Played = 0;
    voice.Output = {};
    // With kMaxVoices at 256, index 3 becomes slot 259, so the slot number alone tells OutputVoice
    // which kind of id it has.
    return {kKeptSlotBase + static_cast<int>(index), voice.Generation};
}

const DeferredAudioDevice::KeptVoice* DeferredAudioDevice::Find(VoiceId voice) const {
    size_t index = static_cast<size_t>(voice.Slot - kKeptSlotBase);
    // The slot test also covers invalid ids such as -1, for which the index above has wrapped to a
    // huge value.
    if (voice.Slot < kKeptSlotBase || index >= voices.size()) return nullptr;
    const KeptVoice& kept = voices[index];
    return kept.Active && kept.Generation == voice.Generation ? &kept : nullptr;
}

DeferredAudioDevice::KeptVoice* DeferredAudioDevice::Find(VoiceId voice) {
    return const_cast<KeptVoice*>(std::as_const(*this).Find(voice));
}

// Ids given out before the opening stay valid for the caller: the kept record leads to the
// output's id. An ended or stale one becomes an invalid id, which devices ignore.
VoiceId DeferredAudioDevice::OutputVoice(VoiceId voice) const {
    if (voice.Slot < kKeptSlotBase) return voice;
    const KeptVoice* kept = Find(voice);
    return kept ? kept->Output : VoiceId{};
}

// The generation stays as it is; the cleared Active flag is enough for Find to reject the id, and
// Play raises the number on reuse.
void DeferredAudioDevice::End(KeptVoice& voice) {
    voice.Active = false;
    voice.Clip.reset();
}

void DeferredAudioDevice::Stop(VoiceId voice) {
    if (output) return output->Stop(OutputVoice(voice));
    if (KeptVoice* kept = Find(voice)) End(*kept);
}

// Before opening, pause and volume changes only alter the record, which Open applies when it
// starts the voice.
void DeferredAudioDevice::SetPaused(VoiceId voice, bool paused) {
    if (output) return output->SetPaused(OutputVoice(voice), paused);
    if (KeptVoice* kept = Find(voice)) kept->Paused = paused;
}

void DeferredAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (output) return output->SetVolume(OutputVoice(voice), volume);
    if (KeptVoice* kept = Find(voice)) kept->Def.Volume = std::clamp(volume, 0.0f, 1.0f);
}

bool DeferredAudioDevice::IsActive(VoiceId voice) const {
    if (output) return output->IsActive(OutputVoice(voice));
    return Find(voice) != nullptr;
}

int DeferredAudioDevice::ActiveVoices() const {
    // Once open, the kept voices that still play are the output's.
    if (output) return output->ActiveVoices();
    return static_cast<int>(
        std::count_if(voices.begin(), voices.end(), [](const KeptVoice& v) { return v.Active; }));
}

// The step's time is added before the ready check, so Open judges the voices with this frame
// included. Paused voices do not age.
void DeferredAudioDevice::Advance(float dt) {
    if (output) return output->Advance(dt);
    if (dt > 0) {
        for (KeptVoice& voice : voices) {
            if (voice.Active && !voice.Paused) voice.Played += dt;
        }
    }
    if (ready && ready()) Open();
}

// Runs once, since a set output makes Advance forward instead. Clips must be decoded before the
// voices start, because OutputClip hands out the decoded versions.
void DeferredAudioDevice::Open() {
    output = open ? open() : nullptr;
    // A failed opening falls back to silence for good, so requests do not pile up and the opening
    // is not retried.
    if (!output) output = std::make_unique<NullAudioDevice>();
    for (const auto& weak : keptOrder) {
        if (std::shared_ptr<KeptClip> kept = weak.lock()) {
            kept->Output = output->DecodeOwnedClip(kept->Name, std::move(kept->Bytes));
        }
    }
    keptOrder.clear();
    // Entries of dead clips go because their addresses may be reused. Live ones must stay: callers
    // still hold those clips and may play them later.
    std::erase_if(keptClips, [](const auto& entry) { return entry.second.expired(); });
    for (KeptVoice& voice : voices) {
        if (!voice.Active) continue;
        double length = voice.Clip->Length();
        // A 0.4 s effect asked for 0.5 s ago is dropped rather than heard late. A 3 s clip starts
        // from its beginning even after 5 s of waiting, as do loops and clips of unknown length
        // (0).
        bool over =
            !voice.Def.Loop && length > 0 && length < kMusicSeconds && voice.Played >= length;
        ClipPtr clip = OutputClip(voice.Clip);
        voice.Output = over || !clip ? VoiceId{} : output->Play(clip, voice.Def);
        // Reached by a voice that is over, a clip that would not decode, or an output that refused
        // to play it.
        if (!voice.Output.Valid()) {
            End(voice);
            continue;
        }
        // VoiceDef has no paused state, so the voice is started first and paused straight after.
        if (voice.Paused) output->SetPaused(voice.Output, true);
        // Active stays set, as Find needs it to go on translating the old id.
        voice.Clip.reset();  // the output's voice holds its own clip
    }
}

}  // namespace aha::audio
