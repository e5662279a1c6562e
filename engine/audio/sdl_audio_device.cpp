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
// PreloadAudioBackend() starts that load on a worker thread; a game in a window starts it once its
// first frame is shown, and its OpenAudioDeviceWhenLoaded() device opens when the load is done.
// The browser build links it statically.
//
// Decoding a clip converts it to the device's rate and channels, and SDL's resampler is slow: the
// ten seconds of music took about 35 ms, on the way to the first frame. On desktop a long clip
// (music: kMusicSeconds or more, by its header) is decoded on a worker thread instead, in
// the order the clips were loaded, and its length comes from the header. A voice of a clip still
// being decoded is active at once and obeys Stop, SetPaused and SetVolume; its sound starts at
// the first call into the device after the clip is ready (Advance runs every frame). Short
// clips, the sound effects, are decoded in place and start at once, as does everything in the
// browser build, which has no threads.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/clip_format.h"
#include "engine/audio/deferred_audio_device.h"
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

#ifndef __EMSCRIPTEN__
// Set by the preloading thread once Mixer() has its answer.
std::atomic<bool> gMixerLoaded{false};
#endif

// A clip's SDL_mixer chunk. Made ready in place, or pending until the decoder thread has
// decoded Bytes: it writes Chunk, then publishes State, which the main thread reads.
struct DecodedChunk {
    enum : int { Pending, Ready, Failed };
    std::atomic<int> State{Pending};
    Mix_Chunk* Chunk = nullptr;
    std::string Name;
    std::vector<std::byte> Bytes;  // the file, while pending

    DecodedChunk() = default;
    DecodedChunk(const DecodedChunk&) = delete;
    DecodedChunk& operator=(const DecodedChunk&) = delete;
    ~DecodedChunk() {
        if (Chunk) Mixer().Mix_FreeChunk(Chunk);
    }
};

// Null, with an error line naming the clip, when SDL_mixer cannot decode the bytes.
Mix_Chunk* DecodeChunk(const std::string& name, std::span<const std::byte> bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mixer().Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        log::Error("audio: cannot decode clip '" + name + "': " + SDL_GetError());
        return nullptr;
    }
    // SDL_mixer converts into a buffer sized for the conversion's widest step (for a mono
    // 22 kHz file played at 44.1 kHz stereo, sixteen times the file) and keeps it whole with the
    // chunk, so every page the conversion wrote stays resident as long as the clip: about 5 MiB
    // for the ten seconds of music, three times its sound. The chunk's own allocation (freed
    // with SDL_free) is cut to the sound; a failed shrink keeps the buffer as it is.
    if (chunk->allocated && chunk->abuf && chunk->alen > 0) {
        if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen))
            chunk->abuf = static_cast<Uint8*>(fitted);
    }
    return chunk;
}

// One worker thread decoding pending chunks in order, started by the first one. Stop() (before
// the device closes the mixer) finishes the chunk in hand and leaves the rest Failed: nothing
// can play them any more.
class ChunkDecoder {
public:
    ChunkDecoder() = default;
    ChunkDecoder(const ChunkDecoder&) = delete;
    ChunkDecoder& operator=(const ChunkDecoder&) = delete;
    ~ChunkDecoder() { Stop(); }

    void Add(std::shared_ptr<DecodedChunk> chunk) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(chunk));
        }
        wake.notify_one();
        if (!worker.joinable()) worker = std::thread([this] { Run(); });
    }

    void Stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            for (const auto& chunk : queue) chunk->State.store(DecodedChunk::Failed);
            queue.clear();
        }
        wake.notify_one();
        if (worker.joinable()) worker.join();
    }

private:
    void Run() {
        // Behind the frames being drawn: on two cores the decoding would otherwise delay them.
        SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
        for (;;) {
            std::shared_ptr<DecodedChunk> chunk;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (queue.empty()) break;
                chunk = std::move(queue.front());
                queue.pop_front();
            }
            chunk->Chunk = DecodeChunk(chunk->Name, chunk->Bytes);
            // Freed, not just emptied (`= {}` would keep the buffer for the clip's life).
            std::vector<std::byte>().swap(chunk->Bytes);
            chunk->State.store(chunk->Chunk ? DecodedChunk::Ready : DecodedChunk::Failed,
                               std::memory_order_release);
        }
        SDL_TLSCleanup();  // SDL's error text for this thread, which SDL does not know of
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<DecodedChunk>> queue;
    bool stopping = false;
    std::thread worker;
};

// SDL_mixer is one global mixer: a second device would share (and fight over) its channels.
std::atomic<bool> gSdlDeviceOpen{false};
// SDL's audio subsystem left initialised by a failed open (see OpenAudioDevice). Process-wide,
// as the subsystem is.
std::atomic<bool> gAudioSubsystemHeld{false};
// Closing SDL's output waits for it to play two more buffers (46 ms at the default 1024 frames),
// which nobody hears when the game is quitting. Once the process is on its way out
// (LeaveAudioOpenAtExit), a device being destroyed halts its voices and leaves the output open;
// gMixerLeftOpen says so, and a later open closes it first.
std::atomic<bool> gLeaveOpenAtExit{false};
std::atomic<bool> gMixerLeftOpen{false};

void CloseMixer() {
    Mixer().Mix_CloseAudio();
    Mixer().Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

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
    ClipPtr Clip;          // keeps the chunk alive while SDL reads it
    bool Waiting = false;  // for its clip's decoding; SDL_mixer has not seen this voice yet
    bool Loop = false;
    bool Paused = false;  // asked while waiting
};

DecodedChunk& Decoded(const AudioClip& clip) {
    return *static_cast<DecodedChunk*>(clip.Backend());
}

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
        decoder.Stop();
        Mixer().Mix_HaltChannel(-1);  // nothing of ours is mixed after this
        if (gLeaveOpenAtExit) {
            gMixerLeftOpen = true;  // silent now; the operating system closes it with the process
        } else {
            CloseMixer();
        }
        gSdlDeviceOpen = false;
    }

    bool HasOutput() const override { return true; }

    ClipPtr DecodeClip(std::string name, std::span<const std::byte> bytes) override {
        return Decode(std::move(name), bytes, nullptr);
    }

    ClipPtr DecodeOwnedClip(std::string name, std::vector<std::byte> bytes) override {
        return Decode(std::move(name), bytes, &bytes);
    }

    VoiceId Play(const ClipPtr& clip, const VoiceDef& def) override {
        if (!clip || !clip->Backend()) return {};
        if (Decoded(*clip).State.load(std::memory_order_acquire) == DecodedChunk::Failed)
            return {};  // its error line was written when decoding failed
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
        ch.Loop = def.Loop;
        ch.Paused = false;
        ch.Waiting = true;
        ++waiting;
        StartDecoded();
        if (!ch.Waiting && !ch.Clip) return {};  // SDL_mixer refused it, with an error line
        return {index, ch.Generation};
    }

    void Stop(VoiceId voice) override {
        if (Channel* ch = Find(voice)) {
            if (ch->Waiting) {
                EndWaiting(*ch);
            } else {
                Mixer().Mix_HaltChannel(voice.Slot);
            }
            ch->Clip.reset();
            ch->Mix.reset();
        }
    }

    void SetPaused(VoiceId voice, bool paused) override {
        Channel* ch = Find(voice);
        if (!ch) return;
        if (ch->Waiting) {
            ch->Paused = paused;
        } else if (paused) {
            PauseChannel(voice.Slot);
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
        const_cast<SdlAudioDevice*>(this)->StartDecoded();
        int n = 0;
        for (int i = 0; i < allocated; ++i) n += Busy(i) ? 1 : 0;
        return n;
    }

    void Advance(float) override { StartDecoded(); }

private:
    // `owned`, when given, holds `bytes` and is taken by a clip decoded on the worker.
    ClipPtr Decode(std::string name, std::span<const std::byte> bytes,
                   [[maybe_unused]] std::vector<std::byte>* owned) {
        if (bytes.empty()) {
            log::Error("audio: cannot read clip '" + name + "': file is empty");
            return nullptr;
        }
        ClipProbe probe = ProbeClip(bytes);  // source rate, channels and length, when known
        auto decoded = std::make_shared<DecodedChunk>();
        double length = probe.Format.Length;
#ifndef __EMSCRIPTEN__
        if (probe.Ok && probe.Format.Length >= kMusicSeconds) {
            decoded->Name = name;
            if (owned) {
                decoded->Bytes = std::move(*owned);
            } else {
                decoded->Bytes.assign(bytes.begin(), bytes.end());
            }
            decoder.Add(decoded);
            return std::make_shared<AudioClip>(std::move(name), length, probe.Format.Frequency,
                                               probe.Format.Channels, std::move(decoded));
        }
#endif
        decoded->Chunk = DecodeChunk(name, bytes);
        if (!decoded->Chunk) return nullptr;
        decoded->State.store(DecodedChunk::Ready);
        double frameBytes = static_cast<double>(outputChannels * bytesPerSample);
        length = decoded->Chunk->alen / frameBytes / frequency;
        return std::make_shared<AudioClip>(std::move(name), length, probe.Format.Frequency,
                                           probe.Format.Channels, std::move(decoded));
    }

    // The voice's channel while it still plays (or waits to play) that voice's sound.
    Channel* Find(VoiceId voice) {
        StartDecoded();
        if (voice.Slot < 0 || voice.Slot >= allocated) return nullptr;
        Channel& ch = channels[static_cast<size_t>(voice.Slot)];
        if (ch.Generation != voice.Generation || !Busy(voice.Slot)) return nullptr;
        return &ch;
    }

    // A paused channel counts as playing, as does one waiting for its clip.
    bool Busy(int index) const {
        return channels[static_cast<size_t>(index)].Waiting || Mixer().Mix_Playing(index);
    }

    void EndWaiting(Channel& ch) {
        ch.Waiting = false;
        --waiting;
    }

    // Hands the voices whose clips are now decoded to SDL_mixer; a voice whose clip failed to
    // decode ends (the failure had its error line).
    void StartDecoded() {
        for (int i = 0; waiting > 0 && i < allocated; ++i) {
            Channel& ch = channels[static_cast<size_t>(i)];
            if (!ch.Waiting) continue;
            int state = Decoded(*ch.Clip).State.load(std::memory_order_acquire);
            if (state == DecodedChunk::Pending) continue;
            EndWaiting(ch);
            if (state == DecodedChunk::Failed || !StartChannel(i, ch)) {
                ch.Clip.reset();
                ch.Mix.reset();
            }
        }
    }

    bool StartChannel(int index, const Channel& ch) {
        // Registered before the chunk starts, so not one buffer is heard at the wrong level.
        Mixer().Mix_UnregisterAllEffects(index);
        auto* effectRef = new MixRef(ch.Mix);  // released by ReleaseMix once registered
        if (!Mixer().Mix_RegisterEffect(index, ApplyGain, ReleaseMix, effectRef)) {
            delete effectRef;
            log::Error("audio: cannot route '" + ch.Clip->Name() + "': " + SDL_GetError());
            return false;
        }
        if (Mixer().Mix_PlayChannelTimed(index, Decoded(*ch.Clip).Chunk, ch.Loop ? -1 : 0, -1) <
            0) {
            Mixer().Mix_UnregisterAllEffects(index);
            log::Error("audio: cannot play '" + ch.Clip->Name() + "': " + SDL_GetError());
            return false;
        }
        if (ch.Paused) PauseChannel(index);
        return true;
    }

    static void PauseChannel(int index) {
        // SDL_mixer marks a paused channel with the current SDL_GetTicks(), so a pause in the
        // first millisecond after opening stores 0, which reads as "not paused".
        while (SDL_GetTicks() == 0) SDL_Delay(1);
        Mixer().Mix_Pause(index);
    }

    int FreeChannel() {
        for (int i = 0; i < allocated; ++i) {
            if (!Busy(i)) return i;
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
    int waiting = 0;  // channels Waiting
    ChunkDecoder decoder;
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

void LeaveAudioOpenAtExit() {
    gLeaveOpenAtExit = true;
}

void PreloadAudioBackend() {
#ifndef __EMSCRIPTEN__
    Preloader& preloader = ThePreloader();
    if (!preloader.Thread.joinable() && !gMixerLoaded) {
        preloader.Thread = std::thread([] {
            Mixer();
            gMixerLoaded.store(true, std::memory_order_release);
        });
    }
#endif
}

bool AudioBackendLoaded() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return gMixerLoaded.load(std::memory_order_acquire);
#endif
}

std::unique_ptr<AudioDevice> OpenAudioDeviceWhenLoaded(const AudioDeviceDef& def) {
#ifdef __EMSCRIPTEN__
    return OpenAudioDevice(def);  // linked in: nothing to wait for
#else
    return std::make_unique<DeferredAudioDevice>(AudioBackendLoaded,
                                                 [def] { return OpenAudioDevice(def); });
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
    if (gMixerLeftOpen.exchange(false)) CloseMixer();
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
