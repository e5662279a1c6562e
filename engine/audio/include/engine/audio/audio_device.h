#pragma once
// The audio output: decodes clips and plays voices. Two providers:
//   OpenAudioDevice()   SDL_mixer on the machine's sound card (or SDL's dummy driver); when no
//                       device can be opened it logs one error and returns a NullAudioDevice, so
//                       the game runs without a sound card.
//   NullAudioDevice     no output; voices end by pushed time (Advance), for logic tests.
//
// A voice is one playing clip. VoiceId is a weak handle: once a voice has ended or been stopped its
// slot may carry another sound, and the stale id then reads as ended and controls nothing.
// Everything here is main-thread only; the SDL provider mixes on SDL's audio thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

namespace aha::audio {

struct VoiceId {
    int Slot = -1;            // device channel
    uint32_t Generation = 0;  // bumped each time the slot starts a sound
    bool Valid() const { return Slot >= 0; }
    bool operator==(const VoiceId&) const = default;
};

struct VoiceDef {
    float Volume = 1;  // the source's volume, 0…1
    // Effective linear gain of the output group chain, written by the Mixer and read while mixing,
    // so a parameter change is heard at once. Null plays at Volume alone (no mixer).
    std::shared_ptr<const std::atomic<float>> GroupGain;
    bool Loop = false;
};

struct AudioDeviceDef {
    int Frequency = 44100;
    int Channels = 2;  // output speakers
    int BufferFrames = 1024;
    int Voices = 32;  // SDL_mixer channels allocated up front; grows on demand to kMaxVoices
};

inline constexpr int kMaxVoices = 256;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // True when voices reach a driver (a sound card or SDL's dummy driver); false for the null
    // device.
    virtual bool HasOutput() const = 0;
    // Decodes a whole file held in memory. `name` becomes the clip's Name(). Bad data: an error
    // line naming `name` and nullptr.
    virtual ClipPtr DecodeClip(std::string name, std::span<const std::byte> bytes) = 0;

    // Starts `clip` from its beginning on a free voice. Returns an invalid id (and logs a warning)
    // when every voice is busy; a null clip returns an invalid id silently.
    virtual VoiceId Play(const ClipPtr& clip, const VoiceDef& def) = 0;
    // Ends the voice and frees its slot. Stale or invalid ids are ignored (as for all calls below).
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // True from Play until the clip ends (never, when looping) or Stop; a paused voice is active.
    virtual bool IsActive(VoiceId voice) const = 0;
    // Number of active voices (busy channels).
    virtual int ActiveVoices() const = 0;
    // Pushes time, unscaled seconds. The null device ends voices by it; SDL mixes in real time.
    virtual void Advance(float dt) = 0;
};

// SDL_mixer output, or a NullAudioDevice after one error line when it cannot be opened (no sound
// card, SDL_AUDIODRIVER naming a missing driver, or another SDL device already open).
std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioDeviceDef& def = {});

// Starts loading the SDL_mixer library on a worker thread, so that a later OpenAudioDevice()
// finds it ready; call it before other start-up work. Optional: OpenAudioDevice() loads it
// itself when needed. A missing library makes OpenAudioDevice() log one error and run silent.
void PreloadAudioBackend();

// For a process about to exit: from now on an SDL device being destroyed stops its voices but
// leaves the output open, for the operating system to close with the process. Closing it would
// wait for SDL to play out two more buffers of silence. A later OpenAudioDevice() closes the
// left output first, so a device opened after this still works.
void LeaveAudioOpenAtExit();

}  // namespace aha::audio
