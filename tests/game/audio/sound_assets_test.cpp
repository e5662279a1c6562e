// The game's own sound assets in assets/Audio: the mixer the SoundManager needs and the
// generated clips, small and looping cleanly.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_format.h"
#include "engine/audio/null_audio_device.h"

namespace aha::game::testing {
namespace {

const std::string kAssets = std::string(AHA_SOURCE_DIR) + "/assets";

// A file that cannot be opened gives an empty vector, not an error, so callers have to check the
// result before they index into it.
std::vector<std::byte> ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    // An empty vector's data() may be null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (!chars.empty()) std::memcpy(bytes.data(), chars.data(), chars.size());
    return bytes;
}

// The 16-bit samples of a PCM WAV's "data" chunk.
std::vector<int> Samples(const std::vector<std::byte>& wav) {
    std::vector<int> out;
    // The first 12 bytes are the RIFF header. Chunks follow it, each with a four-byte id and a
    // four-byte size before its content.
    size_t at = 12;
    while (at + 8 <= wav.size()) {
        auto u32 = [&wav](size_t i) {
            uint32_t v = 0;
            // Sizes are stored low byte first, so this works whatever the host's byte order: 10 01
            // 00 00 in hex gives 0x110, or 272.
            for (size_t k = 0; k < 4; ++k) v |= static_cast<uint32_t>(wav[i + k]) << (8 * k);
            return v;
        };
        uint32_t size = u32(at + 4);
        if (std::memcmp(&wav[at], "data", 4) == 0) {
            // Reading ends at the chunk's declared end or the file's end, whichever comes first,
            // and a lone last byte is dropped.
            for (size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < wav.size(); i += 2) {
                auto lo = static_cast<uint16_t>(wav[i]);
                auto hi = static_cast<uint16_t>(wav[i + 1]);
                // The pair is joined unsigned and only then read as signed: bytes 00 80 make
                // 0x8000, which becomes -32768.
                out.push_back(static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8))));
            }
            break;
        }
        // Chunks are padded to an even length, so one of size 5 takes 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return out;
}

TEST(SoundAssets, TheGameMixerHasTheGroupsAndParametersTheManagerDrives) {
    audio::AudioSystem system(std::make_unique<audio::NullAudioDevice>(), kAssets);
    auto mix = system.LoadMixer("Audio/Mixer.json");
    ASSERT_NE(mix, nullptr);
    for (const char* group : {"Music", "SFX"}) EXPECT_FALSE(mix->FindMatchingGroups(group).empty());
    EXPECT_EQ(mix->FindMatchingGroups("Music").front()->FullPath(), "Master/Music");
    EXPECT_EQ(mix->FindMatchingGroups("SFX").front()->FullPath(), "Master/SFX");
    ASSERT_TRUE(mix->SetFloat("MusicVol", -80));
    ASSERT_TRUE(mix->SetFloat("SFXVol", 0));
    // Plain decibel arithmetic would turn -80 into a gain of 0.0001. The exact zero requires the
    // lowest level to mute the group completely.
    EXPECT_EQ(mix->FindGroup("Master/Music")->EffectiveGain(), 0.0f);
    EXPECT_EQ(mix->FindGroup("Master/SFX")->EffectiveGain(), 1.0f);
}

TEST(SoundAssets, GeneratedClipsAreSmallMonoAndTheMusicLoopsWithoutAClick) {
    struct Clip {
        const char* File;
        double MinSeconds, MaxSeconds;
        int Frequency;  // one-shots at the output's rate load without resampling
    };
    const Clip clips[] = {{"Audio/Music.wav", 4, 10, 22050},
                          {"Audio/Click.wav", 0.02, 0.3, 44100},
                          {"Audio/Win.wav", 0.5, 3, 44100},
                          {"Audio/Buzz.wav", 0.1, 0.4, 44100}};
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.File);
        std::vector<std::byte> bytes = ReadBytes(kAssets + "/" + c.File);
        audio::ClipProbe probe = audio::ProbeClip(bytes);
        // Samples() does not check the format itself, so a clip that fails the probe ends the test
        // before its bytes are read as samples.
        ASSERT_TRUE(probe.Ok) << probe.Error;
        EXPECT_EQ(probe.Format.Channels, 1);
        EXPECT_EQ(probe.Format.Frequency, c.Frequency);
        EXPECT_GE(probe.Format.Length, c.MinSeconds);
        EXPECT_LE(probe.Format.Length, c.MaxSeconds);
        std::vector<int> s = Samples(bytes);
        ASSERT_FALSE(s.empty());
        int peak = 0;
        for (int v : s) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 3000) << "audible";
        EXPECT_LT(peak, 32000) << "not clipped";
    }
    // Looping plays the last sample, then the first: that step must be no bigger than the steps
    // inside the piece, or every loop would tick.
    std::vector<int> music = Samples(ReadBytes(kAssets + "/Audio/Music.wav"));
    // This guards front() and back() below, and keeps the divisor of the mean above zero.
    ASSERT_GT(music.size(), 2u);
    // Ten seconds at 22050 Hz with steps of up to 65535 could add up to about 14 billion, too much
    // for 32 bits.
    long long total = 0;
    for (size_t i = 1; i < music.size(); ++i) total += std::abs(music[i] - music[i - 1]);
    double meanStep = static_cast<double>(total) / static_cast<double>(music.size() - 1);
    // With a mean step of 300, for example, the jump from the last sample to the first may be at
    // most 600.
    EXPECT_LE(std::abs(music.front() - music.back()), 2 * meanStep);
}

}  // namespace
}  // namespace aha::game::testing
