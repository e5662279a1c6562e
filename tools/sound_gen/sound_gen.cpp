// aha_sound_gen: writes the game's sounds, synthesised from plain waveforms, as 16-bit mono WAV.
// The one-shots are written at the output's 44.1 kHz, so loading them is a copy rather than a
// resampling in the first frame; the music, decoded in the background, stays at 22.05 kHz, half
// the size.
//
//     aha_sound_gen [--out DIR]      (default DIR: assets/Audio)
//
// Music.wav  9.6 s of soft pads, bass and a bell arpeggio over C, Am, F, G at 100 beats a minute;
//            every note's tail that runs past the end is wrapped onto the start, so the file loops
//            without a click or a gap.
// Click.wav  a short wooden tick for buttons.
// Win.wav    a rising bell arpeggio that settles on a major chord.
// Buzz.wav   a soft, low "no" for a failed attempt where the device cannot vibrate.
// The output is the same on every run: no clock, no random seed from outside.
//
// Sections: notes and envelopes · the pieces · writing files · main.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/clip_format.h"

namespace {

constexpr int kMusicRate = 22050;
constexpr int kEffectRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// ---- notes and envelopes ------------------------------------------------------------------

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double Hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

enum class Voice { Bell, Pad, Bass };

struct Note {
    double Start = 0;   // seconds
    double Length = 0;  // seconds the note is held
    int Midi = 60;
    double Level = 0.2;  // peak amplitude
    Voice Kind = Voice::Bell;
};

// One sample of a note `t` seconds after its onset.
double VoiceSample(const Note& n, double t) {
    double f = Hz(n.Midi);
    double phase = 2 * kPi * f * t;
    switch (n.Kind) {
        case Voice::Bell: {
            // A mallet: a quick attack, a warm fundamental and a faster-fading octave and twelfth.
            double attack = std::min(1.0, t / 0.006);
            double body = std::exp(-t * 3.2);
            double shimmer = std::exp(-t * 7.0);
            return attack * (body * std::sin(phase) + 0.25 * shimmer * std::sin(2 * phase) +
                             0.08 * shimmer * std::sin(3 * phase));
        }
        case Voice::Pad: {
            // A slow swell with two slightly detuned partials: soft, with a gentle movement.
            double attack = std::min(1.0, t / 0.6);
            double release = t > n.Length ? std::exp(-(t - n.Length) * 3.0) : 1.0;
            double detune = 2 * kPi * f * 1.003 * t;
            return attack * release *
                   (0.5 * std::sin(phase) + 0.5 * std::sin(detune) + 0.12 * std::sin(2 * phase));
        }
        case Voice::Bass: {
            double attack = std::min(1.0, t / 0.02);
            double release = t > n.Length ? std::exp(-(t - n.Length) * 6.0) : 1.0;
            double decay = 0.6 + 0.4 * std::exp(-t * 2.0);
            return attack * release * decay * (std::sin(phase) + 0.2 * std::sin(2 * phase));
        }
    }
    return 0;
}

// Seconds after a note ends until it is inaudible.
double Tail(Voice kind) {
    return kind == Voice::Bell ? 2.0 : kind == Voice::Pad ? 1.6 : 0.8;
}

// Renders `notes` into `count` samples at `rate`. With `wrap`, what runs past the end is added
// at the start, which is what makes a loop seamless.
std::vector<float> Render(const std::vector<Note>& notes, size_t count, int rate, bool wrap) {
    std::vector<double> mix(count, 0.0);
    for (const Note& n : notes) {
        double end = n.Start + n.Length + Tail(n.Kind);
        auto first = static_cast<size_t>(n.Start * rate);
        auto last = static_cast<size_t>(end * rate);
        for (size_t i = first; i < last; ++i) {
            size_t at = wrap ? i % count : i;
            if (at >= count) break;
            mix[at] += n.Level * VoiceSample(n, static_cast<double>(i) / rate - n.Start);
        }
    }
    double peak = 1e-9;
    for (double s : mix) peak = std::max(peak, std::abs(s));
    // Leaves headroom; the mixer's music level lowers it further in the game.
    double scale = 0.7 / peak;
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<float>(mix[i] * scale);
    return out;
}

// Short fades at both ends of a one-shot so it starts and stops without a click.
void FadeEnds(std::vector<float>& s, double seconds, int rate) {
    auto n = std::min(s.size() / 2, static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < n; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// ---- the pieces ---------------------------------------------------------------------------

std::vector<float> Music() {
    constexpr double beat = 0.6;  // 100 beats a minute
    constexpr int bars = 4;
    // C major, A minor, F major, G major: root, third, fifth as MIDI notes around middle C.
    const int chords[bars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    // Eighth-note arpeggio pattern over the chord, by chord tone (3 = the root an octave up).
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    std::vector<Note> notes;
    for (int bar = 0; bar < bars; ++bar) {
        double start = bar * 4 * beat;
        for (int tone = 0; tone < 3; ++tone)
            notes.push_back({start, 4 * beat, chords[bar][tone], 0.07, Voice::Pad});
        notes.push_back({start, 2 * beat, chords[bar][0] - 24, 0.22, Voice::Bass});
        notes.push_back({start + 2 * beat, 2 * beat, chords[bar][0] - 12, 0.14, Voice::Bass});
        for (int step = 0; step < 8; ++step) {
            int t = pattern[step];
            int midi = t == 3 ? chords[bar][0] + 12 : chords[bar][t];
            double accent = step % 2 == 0 ? 1.0 : 0.75;
            notes.push_back(
                {start + step * beat / 2, beat / 2, midi + 12, 0.16 * accent, Voice::Bell});
        }
    }
    auto count = static_cast<size_t>(std::lround(bars * 4 * beat * kMusicRate));
    return Render(notes, count, kMusicRate, true);
}

std::vector<float> Click() {
    // A pitch that drops fast reads as a tap; a little noise gives it the wooden edge.
    auto count = static_cast<size_t>(0.06 * kEffectRate);
    std::vector<float> s(count);
    uint32_t noise = 12345;
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kEffectRate;
        double f = 700 + 900 * std::exp(-t * 80);
        phase += 2 * kPi * f / kEffectRate;
        noise = noise * 1664525u + 1013904223u;
        double white = static_cast<double>(noise >> 8) / static_cast<double>(1u << 24) * 2 - 1;
        double env = std::exp(-t * 90);
        s[i] = static_cast<float>(0.6 * env * std::sin(phase) + 0.12 * std::exp(-t * 300) * white);
    }
    FadeEnds(s, 0.002, kEffectRate);
    return s;
}

std::vector<float> Win() {
    // C5 E5 G5 C6 rising, then the C major chord rings out.
    std::vector<Note> notes;
    notes.reserve(9);
    const int rise[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) notes.push_back({i * 0.11, 0.11, rise[i], 0.25, Voice::Bell});
    for (int midi : {72, 76, 79, 84}) notes.push_back({0.48, 0.6, midi, 0.16, Voice::Bell});
    notes.push_back({0.48, 0.7, 60, 0.12, Voice::Pad});
    auto count = static_cast<size_t>(1.8 * kEffectRate);
    std::vector<float> s = Render(notes, count, kEffectRate, false);
    FadeEnds(s, 0.15, kEffectRate);
    return s;
}

std::vector<float> Buzz() {
    // A low G with a few odd partials, pulsing at 28 Hz and sliding down a little: felt more than
    // heard, and gone in a quarter of a second so that a second try is not drowned.
    auto count = static_cast<size_t>(0.24 * kEffectRate);
    std::vector<float> s(count);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kEffectRate;
        double f = Hz(43) * (1.0 - 0.08 * t / 0.24);
        phase += 2 * kPi * f / kEffectRate;
        double tone = std::sin(phase) + 0.35 * std::sin(3 * phase) + 0.15 * std::sin(5 * phase);
        double pulse = 0.75 + 0.25 * std::sin(2 * kPi * 28 * t);
        double env = std::min(1.0, t / 0.012) * std::exp(-t * 9);
        s[i] = static_cast<float>(0.42 * env * pulse * tone);
    }
    FadeEnds(s, 0.01, kEffectRate);
    return s;
}

// ---- writing files ------------------------------------------------------------------------

bool Write(const std::string& file, const std::vector<float>& samples, int rate) {
    std::vector<std::byte> bytes = aha::audio::EncodeWav16(samples, rate, 1);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "aha_sound_gen: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%s: %.2f s, %zu bytes\n", file.c_str(), static_cast<double>(samples.size()) / rate,
                bytes.size());
    return true;
}

}  // namespace

// ---- main ---------------------------------------------------------------------------------

int main(int argc, char** argv) {
    std::string dir = "assets/Audio";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            dir = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: aha_sound_gen [--out DIR]   (default DIR: assets/Audio)\n");
            return 2;
        }
    }
    bool ok = Write(dir + "/Music.wav", Music(), kMusicRate);
    ok = Write(dir + "/Click.wav", Click(), kEffectRate) && ok;
    ok = Write(dir + "/Win.wav", Win(), kEffectRate) && ok;
    ok = Write(dir + "/Buzz.wav", Buzz(), kEffectRate) && ok;
    return ok ? 0 : 1;
}
