#include "chime.h"

#include <algorithm>
#include <cmath>

namespace aha::app {

namespace {

struct Note {
    float Frequency;  // Hz
    float Start;      // seconds
    float Gain;
};

// E6 then B6: bright enough to cut through on a phone speaker, far from the music's range.
constexpr Note kNotes[] = {{1318.51f, 0.0f, 0.55f}, {1975.53f, 0.09f, 0.45f}};
constexpr float kSeconds = 0.8f;
constexpr float kAttack = 0.004f;  // seconds; a sharper onset clicks
constexpr float kDecay = 6.0f;     // per second, of the fundamental
constexpr float kTail = 0.02f;     // fade at the very end, so the clip stops on silence
constexpr float kTwoPi = 6.28318530718f;

}  // namespace

std::vector<float> SynthesiseChime(int sampleRate) {
    int count = std::max(0, static_cast<int>(kSeconds * static_cast<float>(sampleRate)));
    std::vector<float> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        float s = 0;
        for (const Note& n : kNotes) {
            float u = t - n.Start;
            if (u < 0) continue;
            float envelope = std::min(1.0f, u / kAttack) * std::exp(-u * kDecay);
            // The octave partial dies faster than the fundamental, as a struck bar's does.
            float partials = std::sin(kTwoPi * n.Frequency * u) +
                             0.3f * std::exp(-u * kDecay) * std::sin(kTwoPi * 2 * n.Frequency * u);
            s += n.Gain * envelope * partials;
        }
        float tail = std::min(1.0f, (kSeconds - t) / kTail);
        samples[static_cast<size_t>(i)] = std::clamp(0.6f * s * tail, -1.0f, 1.0f);
    }
    return samples;
}

}  // namespace aha::app
