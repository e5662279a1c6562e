/*
 * Measures the RMS and peak of the mixed output by hooking a callback into SDL_mixer's post-mix
 * stage. The callback runs on the audio thread and adds each buffer's totals to a State under its
 * mutex, while Read and Reset take the same mutex from the caller's side. Measure builds on both,
 * polling until enough frames have arrived. A process-wide flag lets one meter at a time own the
 * hook; a meter that fails to get it stays usable but reads zeros.
 */
#include "engine/audio/level_meter.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "mixer_api.h"

namespace aha::audio {

struct LevelMeter::State {
    std::mutex Mutex;
    double SumSquares = 0;
    double Peak = 0;
    long Samples = 0;
    long Frames = 0;
    long Buffers = 0;  // callbacks since Reset
    Uint16 Format = AUDIO_S16SYS;
    int Channels = 2;
    int Frequency = 44100;
    bool Installed = false;
};

namespace {

std::atomic<bool> gMeterInstalled{false};

// Sums over locals first and takes the lock just to merge, so a reader holds up the audio thread
// only briefly. A 4096-byte stereo S16 buffer adds 2048 samples but 1024 frames.
void SDLCALL Tap(void* udata, Uint8* stream, int len) {
    auto* s = static_cast<LevelMeter::State*>(udata);
    double sum = 0, peak = 0;
    long n = 0;
    if (s->Format == AUDIO_F32SYS) {
        const auto* f = reinterpret_cast<const float*>(stream);
        n = len / 4;
        for (long i = 0; i < n; ++i) {
            double v = std::fabs(static_cast<double>(f[i]));
            sum += v * v;
            peak = v > peak ? v : peak;
        }
    } else {
        const auto* p = reinterpret_cast<const Sint16*>(stream);
        n = len / 2;
        for (long i = 0; i < n; ++i) {
            // Dividing by 32768 maps the lowest sample, -32768, to exactly 1.0.
            double v = std::fabs(p[i] / 32768.0);
            sum += v * v;
            peak = v > peak ? v : peak;
        }
    }
    std::lock_guard lock(s->Mutex);
    s->SumSquares += sum;
    s->Samples += n;
    s->Frames += n / (s->Channels > 0 ? s->Channels : 1);
    s->Peak = peak > s->Peak ? peak : s->Peak;
    ++s->Buffers;
}

}  // namespace

LevelMeter::LevelMeter() : state(std::make_unique<State>()) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mixer().Error.empty() || Mixer().Mix_QuerySpec(&frequency, &format, &channels) == 0) {
        log::Error("audio: level meter needs an open audio device; it reads silence");
        return;
    }
    // The loser of this exchange keeps Installed false, so its destructor leaves the winner's hook
    // alone.
    if (gMeterInstalled.exchange(true)) {
        log::Error("audio: a level meter is already installed; this one reads silence");
        return;
    }
    // Tap reads Format and Channels without the lock, so they must be set before the hook goes in.
    state->Format = format;
    state->Channels = channels;
    state->Frequency = frequency;
    state->Installed = true;
    Mixer().Mix_SetPostMix(Tap, state.get());
}

LevelMeter::~LevelMeter() {
    if (!state->Installed) return;
    Mixer().Mix_SetPostMix(nullptr, nullptr);  // takes the audio lock: no Tap runs after this
    // Cleared only after unhooking; otherwise a new meter could install its tap and have it
    // removed here.
    gMeterInstalled = false;
}

bool LevelMeter::Installed() const {
    return state->Installed;
}

void LevelMeter::Reset() {
    std::lock_guard lock(state->Mutex);
    state->SumSquares = 0;
    state->Peak = 0;
    state->Samples = 0;
    state->Frames = 0;
    state->Buffers = 0;
}

AudioLevels LevelMeter::Read() const {
    std::lock_guard lock(state->Mutex);
    AudioLevels levels;
    levels.Frames = state->Frames;
    levels.Peak = state->Peak;
    levels.Rms = state->Samples > 0 ? std::sqrt(state->SumSquares / state->Samples) : 0.0;
    return levels;
}

AudioLevels LevelMeter::Measure(double seconds, double timeoutSeconds) {
    if (!state->Installed) return {};
    using Clock = std::chrono::steady_clock;
    // Both waits below share this one deadline; on timeout the result covers whatever frames
    // arrived.
    auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    auto buffers = [this] {
        std::lock_guard lock(state->Mutex);
        return state->Buffers;
    };
    Reset();
    while (buffers() < 1 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Reset();
    // Half a second at 44100 Hz waits for 22050 frames.
    long wanted = static_cast<long>(seconds * state->Frequency);
    while (Read().Frames < wanted && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return Read();
}

}  // namespace aha::audio
