#pragma once
// Reading the headers of sound files and writing small WAV files, without any audio device.
//
// The null device has no decoder, yet game logic still needs each clip's length to know when a
// non-looping sound ends; probing the container header (RIFF/WAVE, Ogg Vorbis, Ogg Opus) gives it.
// EncodeWav16 builds clips in memory (generated tones for tests, procedural sounds).

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace aha::audio {

struct ClipFormat {
    int Frequency = 0;  // samples per second of one channel
    int Channels = 0;
    double Length = 0;           // seconds
    const char* Container = "";  // "wav", "ogg-vorbis", "ogg-opus"
};

struct ClipProbe {
    bool Ok = false;
    ClipFormat Format;
    std::string Error;  // why the header was rejected, when !Ok
};

// Reads the header of a WAV or Ogg (Vorbis, Opus) file held in memory.
ClipProbe ProbeClip(std::span<const std::byte> bytes);

// A 16-bit PCM WAV file of interleaved samples in −1…1 (values beyond are clipped).
// `frequency` > 0, `channels` ≥ 1; samples.size() should be a multiple of `channels`.
std::vector<std::byte> EncodeWav16(std::span<const float> interleaved, int frequency, int channels);

}  // namespace aha::audio
