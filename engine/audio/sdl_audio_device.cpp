// SDL_mixer provider of AudioDevice, and OpenAudioDevice().
//
// Each voice is an SDL_mixer channel. Volume is applied by a per-channel effect that multiplies the
// samples by (source volume × group gain) read from atomics while mixing, rather than by
// Mix_Volume: Mix_Volume has 129 steps and cannot amplify, while groups reach +20 dB, quiet
// levels need finer steps than 1/128, and a parameter change must be heard without the main
// thread visiting every voice. The effect list of a channel is reset by SDL_mixer whenever a chunk
// ends, so it is registered again before every play.
//
// On desktop SDL_mixer is opened with dlopen rather than linked: with its codecs it pulls in a
// dozen shared libraries whose start-up code costs about 15 ms of every process start, and only a
// game with a window plays sound (offscreen runs, tools and most tests never do).
// PreloadAudioBackend() starts that load on a worker thread while the display opens. The browser
// build links it statically.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/clip_format.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/log.h"
#ifndef __EMSCRIPTEN__
#include "engine/core/shared_library.h"
#endif
#include "mixer_api.h"

namespace aha::audio {
namespace {

MixerApi LoadMixer() {
    MixerApi api;
#ifdef __EMSCRIPTEN__
#define AHA_MIXER_LINKED(name) api.name = &::name;
    AHA_MIXER_FUNCTIONS(AHA_MIXER_LINKED)
#undef AHA_MIXER_LINKED
#else
    std::string why;
    void* lib = OpenSharedLibrary({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, why);
    if (!lib) {
        api.Error = "SDL_mixer cannot be loaded: " + why;
        return api;
    }
    // Never closed: its mixing thread may outlive any one device.
#define AHA_MIXER_RESOLVE(name) ResolveSymbol(lib, "SDL_mixer", #name, api.name, api.Error);
    AHA_MIXER_FUNCTIONS(AHA_MIXER_RESOLVE)
#undef AHA_MIXER_RESOLVE
#endif
    return api;
}

// The preloading thread, joined before a device is opened or, at the latest, at exit.
struct Preloader {
    std::thread Thread;
    ~Preloader() { Join(); }
    void Join() {
        if (Thread.joinable()) Thread.join();
    }
};

Preloader& ThePreloader() {
    static Preloader preloader;
    return preloader;
}

// SDL_mixer is one global mixer: a second device would share (and fight over) its channels.
std::atomic<bool> gSdlDeviceOpen{false};
// SDL's audio subsystem left initialised by a failed open (see OpenAudioDevice). Process-wide,
// as the subsystem is.
std::atomic<bool> gAudioSubsystemHeld{false};

// What the mixing thread reads for one play of a channel. A fresh one is made for every play and
// handed over through Mix_RegisterEffect, which takes the audio lock: that lock is what orders our
// writes before the mixing thread's reads. The effect owns one reference and drops it in its done
// callback (clip ended, halted or unregistered); the channel table owns the other, so SetVolume
// always writes to live memory.
struct VoiceMix {
    std::atomic<float> Volume{1.0f};
    std::shared_ptr<const std::atomic<float>> GroupGain;  // null: no mixer group
    Uint16 Format = AUDIO_S16SYS;
};
using MixRef = std::shared_ptr<VoiceMix>;

struct Channel {
    uint32_t Generation = 0;
    MixRef Mix;
    ClipPtr Clip;  // keeps the chunk alive while SDL reads it
};

void SDLCALL ApplyGain(int, void* stream, int len, void* udata) {
    const VoiceMix& mix = **static_cast<const MixRef*>(udata);
    float gain = mix.Volume.load(std::memory_order_relaxed);
    if (mix.GroupGain) gain *= mix.GroupGain->load(std::memory_order_relaxed);
    if (gain == 1.0f) return;
    if (!(gain > 0.0f)) {
        std::memset(stream, 0, static_cast<size_t>(len));
        return;
    }
    if (mix.Format == AUDIO_F32SYS) {
        auto* s = static_cast<float*>(stream);
        for (int i = 0, n = len / 4; i < n; ++i) s[i] *= gain;
        return;
    }
    auto* s = static_cast<Sint16*>(stream);
    for (int i = 0, n = len / 2; i < n; ++i) {
        float v = static_cast<float>(s[i]) * gain;
        s[i] = static_cast<Sint16>(std::clamp(std::lround(v), -32768L, 32767L));
    }
}

void SDLCALL ReleaseMix(int, void* udata) {
    delete static_cast<MixRef*>(udata);
}

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice(int voices, int outFrequency, Uint16 outFormat, int outChannels)
        : channels(static_cast<size_t>(std::clamp(voices, 1, kMaxVoices))),
          allocated(static_cast<int>(channels.size())),
          frequency(outFrequency),
          format(outFormat),
          outputChannels(outChannels),
          bytesPerSample(SDL_AUDIO_BITSIZE(outFormat) / 8) {
        Mixer().Mix_AllocateChannels(allocated);
    }

    ~SdlAudioDevice() override {
        Mixer().Mix_HaltChannel(-1);
        Mixer().Mix_CloseAudio();
        Mixer().Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gSdlDeviceOpen = false;
    }

    bool HasOutput() const override { return true; }

    ClipPtr DecodeClip(std::string name, std::span<const std::byte> bytes) override {
        if (bytes.empty()) {
            log::Error("audio: cannot read clip '" + name + "': file is empty");
            return nullptr;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw ? Mixer().Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) {
            log::Error("audio: cannot decode clip '" + name + "': " + SDL_GetError());
            return nullptr;
        }
        double frameBytes = static_cast<double>(outputChannels * bytesPerSample);
        double length = chunk->alen / frameBytes / frequency;
        ClipProbe probe = ProbeClip(bytes);  // source rate and channels, when the header is known
        std::shared_ptr<void> backend(
            chunk, [](void* c) { Mixer().Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
        return std::make_shared<AudioClip>(std::move(name), length, probe.Format.Frequency,
                                           probe.Format.Channels, std::move(backend));
    }

    VoiceId Play(const ClipPtr& clip, const VoiceDef& def) override {
        if (!clip || !clip->Backend()) return {};
        int index = FreeChannel();
        if (index < 0) {
            log::Warning("audio: all " + std::to_string(kMaxVoices) + " voices are busy; '" +
                         clip->Name() + "' is not played");
            return {};
        }
        Channel& ch = channels[static_cast<size_t>(index)];
        ++ch.Generation;
        ch.Mix = std::make_shared<VoiceMix>();
        ch.Mix->Volume.store(std::clamp(def.Volume, 0.0f, 1.0f));
        ch.Mix->GroupGain = def.GroupGain;
        ch.Mix->Format = format;
        ch.Clip = clip;
        // Registered before the chunk starts, so not one buffer is heard at the wrong level.
        Mixer().Mix_UnregisterAllEffects(index);
        auto* effectRef = new MixRef(ch.Mix);  // released by ReleaseMix once registered
        if (!Mixer().Mix_RegisterEffect(index, ApplyGain, ReleaseMix, effectRef)) {
            delete effectRef;
            log::Error("audio: cannot route '" + clip->Name() + "': " + SDL_GetError());
            return {};
        }
        auto* chunk = static_cast<Mix_Chunk*>(clip->Backend());
        if (Mixer().Mix_PlayChannelTimed(index, chunk, def.Loop ? -1 : 0, -1) < 0) {
            Mixer().Mix_UnregisterAllEffects(index);
            log::Error("audio: cannot play '" + clip->Name() + "': " + SDL_GetError());
            return {};
        }
        return {index, ch.Generation};
    }

    void Stop(VoiceId voice) override {
        if (Channel* ch = Find(voice)) {
            Mixer().Mix_HaltChannel(voice.Slot);
            ch->Clip.reset();
            ch->Mix.reset();
        }
    }

    void SetPaused(VoiceId voice, bool paused) override {
        if (!Find(voice)) return;
        if (paused) {
            // SDL_mixer marks a paused channel with the current SDL_GetTicks(), so a pause in the
            // first millisecond after opening stores 0, which reads as "not paused".
            while (SDL_GetTicks() == 0) SDL_Delay(1);
            Mixer().Mix_Pause(voice.Slot);
        } else {
            Mixer().Mix_Resume(voice.Slot);
        }
    }

    void SetVolume(VoiceId voice, float volume) override {
        if (Channel* ch = Find(voice)) ch->Mix->Volume.store(std::clamp(volume, 0.0f, 1.0f));
    }

    bool IsActive(VoiceId voice) const override {
        return const_cast<SdlAudioDevice*>(this)->Find(voice) != nullptr;
    }

    int ActiveVoices() const override {
        int n = 0;
        for (int i = 0; i < allocated; ++i) n += Mixer().Mix_Playing(i) ? 1 : 0;
        return n;
    }

    void Advance(float) override {}

private:
    // The voice's channel while it still plays that voice's sound.
    Channel* Find(VoiceId voice) {
        if (voice.Slot < 0 || voice.Slot >= allocated) return nullptr;
        Channel& ch = channels[static_cast<size_t>(voice.Slot)];
        if (ch.Generation != voice.Generation || !Mixer().Mix_Playing(voice.Slot)) return nullptr;
        return &ch;
    }

    int FreeChannel() {
        for (int i = 0; i < allocated; ++i) {
            if (!Mixer().Mix_Playing(i)) return i;  // a paused channel counts as playing
        }
        if (allocated >= kMaxVoices) return -1;
        int first = allocated;
        allocated = std::min(allocated * 2, kMaxVoices);
        channels.resize(static_cast<size_t>(allocated));
        Mixer().Mix_AllocateChannels(allocated);
        log::Info("audio: voices grown to " + std::to_string(allocated));
        return first;
    }

    std::vector<Channel> channels;  // main thread only; the mixing thread sees VoiceMix
    int allocated = 0;
    int frequency = 44100;
    Uint16 format = AUDIO_S16SYS;
    int outputChannels = 2;
    int bytesPerSample = 2;
};

}  // namespace

// Loaded once per process, by the preloading thread or by the first user, whichever is first.
const MixerApi& Mixer() {
    static const MixerApi api = LoadMixer();
    return api;
}

void PreloadAudioBackend() {
#ifndef __EMSCRIPTEN__
    Preloader& preloader = ThePreloader();
    if (!preloader.Thread.joinable()) preloader.Thread = std::thread([] { Mixer(); });
#endif
}

std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioDeviceDef& def) {
    if (gSdlDeviceOpen.exchange(true)) {
        log::Error("audio: an audio device is already open; this one runs silent");
        return std::make_unique<NullAudioDevice>();
    }
    auto fail = [](const std::string& what,
                   const std::string& why) -> std::unique_ptr<AudioDevice> {
        log::Error("audio: " + what + " (" + why + "); running without sound");
        gSdlDeviceOpen = false;
        return std::make_unique<NullAudioDevice>();
    };
    ThePreloader().Join();
    if (!Mixer().Error.empty()) return fail("no mixer", Mixer().Error);
    if (!gAudioSubsystemHeld && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail("no audio driver", SDL_GetError());
    gAudioSubsystemHeld = false;  // the device below owns it now (its destructor quits it)
    // Ogg support is loaded here; without it Ogg clips fail to decode with their own error line.
    Mixer().Mix_Init(MIX_INIT_OGG);
    // No allowed changes: SDL converts to the device, and our effects see the format we asked for.
    if (Mixer().Mix_OpenAudioDevice(def.Frequency, AUDIO_S16SYS, def.Channels, def.BufferFrames,
                                    nullptr, 0) != 0) {
        std::string why = SDL_GetError();
        Mixer().Mix_Quit();
        // The audio subsystem stays initialised: on a machine without a sound card, quitting it
        // waits about 0.1 s for SDL's device-hotplug thread, on the way to the first frame. It
        // holds no device; SDL_Quit at exit releases it, and a later open finds it ready.
        gAudioSubsystemHeld = true;
        return fail("cannot open the audio device", why);
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mixer().Mix_QuerySpec(&frequency, &format, &channels);
    return std::make_unique<SdlAudioDevice>(def.Voices, frequency, format, channels);
}

}  // namespace aha::audio
