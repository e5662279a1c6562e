#pragma once
// The audio output: decodes clips and plays voices. Two providers:
//   OpenAudioDevice()   SDL_mixer on the machine's sound card (or SDL's dummy driver); when no
//                       device can be opened it logs one error and returns a NullAudioDevice, so
//                       the game runs without a sound card.
//   NullAudioDevice     no output; voices end by pushed time (Advance), for logic tests.
// OpenAudioDeviceWhenLoaded() wraps the first in a DeferredAudioDevice that opens it once its
// library has loaded, so a window's first frame never waits for sound.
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
#include <utility>
#include <vector>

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
// A clip at least this long is music (or ambience) rather than a sound effect: the SDL output
// decodes it on a worker, and a DeferredAudioDevice never drops it.
inline constexpr double kMusicSeconds = 2.0;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // True when voices reach a driver (a sound card or SDL's dummy driver); false for the null
    // device.
    virtual bool HasOutput() const = 0;
    // Decodes a whole file held in memory. `name` becomes the clip's Name(). Bad data: an error
    // line naming `name` and nullptr.
    virtual ClipPtr DecodeClip(std::string name, std::span<const std::byte> bytes) = 0;
    // The same for a file the caller is done with: a device that keeps the bytes to decode later
    // takes them rather than copying them (a copy made after start-up lands in the middle of
    // the heap, whose pages stay resident when it is freed).
    virtual ClipPtr DecodeOwnedClip(std::string name, std::vector<std::byte> bytes) {
        return DecodeClip(std::move(name), bytes);
    }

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

// Starts loading the SDL_mixer library on a worker thread. OpenAudioDevice() waits for it (or
// loads it itself when nobody started it); OpenAudioDeviceWhenLoaded() opens once it is done.
// A missing library makes either log one error and run silent.
void PreloadAudioBackend();

// Whether the load PreloadAudioBackend() started has finished (or failed). Never waits.
bool AudioBackendLoaded();

// A DeferredAudioDevice (deferred_audio_device.h) that takes every request at once and opens
// OpenAudioDevice(def) at the first Advance after the library has loaded: start the load with
// PreloadAudioBackend() once the first frame is shown. Nothing opens until then. The browser
// build links the library and returns OpenAudioDevice(def) itself.
std::unique_ptr<AudioDevice> OpenAudioDeviceWhenLoaded(const AudioDeviceDef& def = {});

// For a process about to exit: from now on an SDL device being destroyed stops its voices but
// leaves the output open, for the operating system to close with the process. Closing it would
// wait for SDL to play out two more buffers of silence. A later OpenAudioDevice() closes the
// left output first, so a device opened after this still works.
void LeaveAudioOpenAtExit();

}  // namespace aha::audio
