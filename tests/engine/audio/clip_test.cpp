/*
 * Checks how sound files become clips, at two levels. The ClipFormat tests hand byte buffers to
 * ProbeClip, which reads container, rate, channels and length from the headers or gives a reason
 * for refusing. The AudioClips tests go through AudioSystem and cover path lookup, caching,
 * created clips and the logging of failures. They run on a NullAudioDevice, on SDL's dummy driver,
 * or on both, with files generated in a temporary folder next to one Ogg fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_format.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/log.h"
#include "tests/engine/audio/audio_test_support.h"

namespace aha::audio {
namespace {

// Stream-buffer iterators copy the raw bytes without skipping whitespace. A file that cannot be
// opened gives an empty vector, which a probe then reports as an empty file.
std::vector<std::byte> ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> out(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) out[i] = static_cast<std::byte>(chars[i]);
    return out;
}

// Takes a std::string so that zero bytes survive, but the caller must then construct it with an
// explicit length; a bare literal would stop at its first zero.
std::vector<std::byte> Bytes(const std::string& text) {
    std::vector<std::byte> out(text.size());
    for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<std::byte>(text[i]);
    return out;
}

TEST(ClipFormat, WavHeadersGiveRateChannelsAndLength) {
    struct Case {
        double Seconds;
        int Frequency;
        int Channels;
    };
    // The zero-second case is a header with no samples, which counts as a valid clip of length 0.
    const Case cases[] = {{0.25, 44100, 1}, {1.5, 22050, 2}, {0.01, 48000, 1}, {0.0, 8000, 1}};
    for (const Case& c : cases) {
        auto wav = EncodeWav16(test::Sine(c.Seconds, 0.5f, c.Frequency, c.Channels), c.Frequency,
                               c.Channels);
        ClipProbe probe = ProbeClip(wav);
        ASSERT_TRUE(probe.Ok) << probe.Error;
        EXPECT_STREQ(probe.Format.Container, "wav");
        EXPECT_EQ(probe.Format.Frequency, c.Frequency);
        EXPECT_EQ(probe.Format.Channels, c.Channels);
        // Sine drops a fractional frame, so the length may fall short by up to one frame, 1 /
        // Frequency.
        EXPECT_NEAR(probe.Format.Length, c.Seconds, 1.0 / c.Frequency) << c.Seconds;
    }
}

TEST(ClipFormat, OddSizedChunksBeforeDataAreSkippedWithTheirPadding) {
    auto wav = EncodeWav16(test::Sine(0.5, 0.5f, 8000), 8000, 1);
    // Insert a 3-byte "LIST" chunk (padded to 4) between "fmt " and "data".
    std::vector<std::byte> extra = Bytes(std::string("LIST\x03\x00\x00\x00xyz\x00", 12));
    // Offset 36 is where "data" starts: 12 bytes of RIFF header, 8 of "fmt " chunk header and 16
    // of its body. The 12 inserted bytes are an 8-byte header, 3 of payload and 1 of padding. A
    // scan that advanced by the stated size of 3 alone would stop on the padding byte and miss
    // "data".
    wav.insert(wav.begin() + 36, extra.begin(), extra.end());
    ClipProbe probe = ProbeClip(wav);
    ASSERT_TRUE(probe.Ok) << probe.Error;
    EXPECT_NEAR(probe.Format.Length, 0.5, 1e-3);
}

TEST(ClipFormat, OggVorbisLengthComesFromTheLastPage) {
    ClipProbe probe = ProbeClip(ReadAll(test::Fixture("tone_440hz_0_25s.ogg")));
    ASSERT_TRUE(probe.Ok) << probe.Error;
    EXPECT_STREQ(probe.Format.Container, "ogg-vorbis");
    EXPECT_EQ(probe.Format.Frequency, 22050);
    EXPECT_EQ(probe.Format.Channels, 1);
    EXPECT_NEAR(probe.Format.Length, 0.25, 0.01);
}

TEST(ClipFormat, GarbageAndTruncatedHeadersAreRejectedWithAReason) {
    auto wav = EncodeWav16(test::Sine(0.1), 44100, 1);
    struct Case {
        std::vector<std::byte> Data;
        const char* Reason;
    };
    // Explicit lengths keep the zero bytes inside the literals. The 36-byte slice ends just before
    // the "data" header, so its format chunk is complete and only the samples are missing.
    const Case cases[] = {
        {{}, "file is empty"},
        {Bytes("hello, not a sound"), "not a WAV or Ogg file"},
        {Bytes(std::string("RIFF\x10\x00\x00\x00WAVX", 12)), "RIFF file is not WAVE"},
        {std::vector<std::byte>(wav.begin(), wav.begin() + 36), "WAVE file has no data chunk"},
        {Bytes(std::string("OggS\x00", 5)), "Ogg page header is truncated"},
    };
    for (const Case& c : cases) {
        ClipProbe probe = ProbeClip(c.Data);
        EXPECT_FALSE(probe.Ok);
        EXPECT_EQ(probe.Error, c.Reason);
    }
}

// A rate of 2^31 once read as a negative frequency; a chunk size near 4 GiB wrapped a 32-bit
// position back into the file and the probe never returned.
TEST(ClipFormat, HostileWavHeaderFieldsAreRefused) {
    auto wav = EncodeWav16(test::Sine(0.1), 44100, 1);
    std::vector<std::byte> hugeRate = wav;
    // The rate occupies bytes 24 to 27, lowest first, so this sets its top byte. 44100 becomes
    // 2147483648 + 44100 = 2147527748, the number quoted in the error.
    hugeRate[24 + 3] = std::byte{0x80};  // fmt rate, little-endian: 0x8000AC44
    ClipProbe probe = ProbeClip(hugeRate);
    EXPECT_FALSE(probe.Ok);
    EXPECT_EQ(probe.Error, "WAVE sample rate 2147527748 is out of range");

    // 44 bytes are the complete header without a single sample.
    std::vector<std::byte> wrapping(wav.begin(), wav.begin() + 44);
    for (size_t i = 40; i < 44; ++i) wrapping[i] = std::byte{0xFF};  // "data" chunk size
    wrapping[36] = std::byte{'J'};                                   // not "data": skipped
    wrapping[16] = std::byte{0xF0};  // fmt size 0xFFFFFFF0 - 12 lands back on 12 with 32 bits
    wrapping[17] = wrapping[18] = wrapping[19] = std::byte{0xFF};
    // The wording of the error is left open here; what counts is that the call returns and
    // refuses.
    EXPECT_FALSE(ProbeClip(wrapping).Ok);
}

TEST(AudioClips, MissingFileIsOneErrorLineAndANullClip) {
    AudioSystem audio(std::make_unique<NullAudioDevice>(), "/nonexistent-aha-root");
    LogCapture log;
    EXPECT_EQ(audio.LoadClip("Audio/Missing.wav"), nullptr);
    EXPECT_EQ(audio.LoadClip("Audio/Missing.wav"), nullptr);  // remembered: no second line
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Level, LogLevel::Error);
    EXPECT_NE(lines[0].Text.find("Audio/Missing.wav"), std::string::npos) << lines[0].Text;
    EXPECT_EQ(audio.LoadClip(""), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u) << "an empty path means no clip, silently";
}

TEST(AudioClips, LoadsAreCachedByPathAndRelativeToTheAssetRoot) {
    test::TempDir dir;
    dir.WriteSine("Audio/Click.wav", 0.2);
    dir.Write("Audio/Win.ogg", ReadAll(test::Fixture("tone_440hz_0_25s.ogg")));
    // Declared after the folder and so destroyed before it, which keeps the files in place for as
    // long as the system exists.
    AudioSystem audio(std::make_unique<NullAudioDevice>(), dir.Root());
    ClipPtr click = audio.LoadClip("Audio/Click.wav");
    ASSERT_TRUE(click);
    // The name is the path as requested, without the asset root.
    EXPECT_EQ(click->Name(), "Audio/Click.wav");
    EXPECT_NEAR(click->Length(), 0.2, 1e-3);
    EXPECT_EQ(audio.LoadClip("Audio/Click.wav"), click);
    // Two absolute loads are compared with each other, not with `click`, so the test leaves open
    // whether both spellings share one entry.
    EXPECT_EQ(audio.LoadClip(dir.File("Audio/Click.wav")),
              audio.LoadClip(dir.File("Audio/Click.wav")))
        << "absolute paths bypass the root and cache too";

    // Resource-style paths without an extension find the file.
    ClipPtr win = audio.LoadClip("Audio/Win");
    ASSERT_TRUE(win);
    EXPECT_NEAR(win->Length(), 0.25, 0.01);
    // Together with Win this covers both extensions, .ogg and .wav.
    EXPECT_NEAR(audio.LoadClip("Audio/Click")->Length(), 0.2, 1e-3);
}

TEST(AudioClips, CorruptFileIsAnErrorAndANullClipOnEveryDevice) {
    test::UseDummyDriverUnlessSet();
    test::TempDir dir;
    // The length of 20 keeps the 12-byte RIFF/WAVE header and eight bytes after it. Those read as
    // a chunk header with the id "junk" and the text "junk" as its size, so there is neither
    // format nor data.
    dir.Write("bad.wav", std::string("RIFF\x24\x00\x00\x00WAVEjunkjunkjunk", 20));
    dir.Write("bad.ogg", std::string("OggS garbage garbage garbage garbage"));
    // Each pass builds its own AudioSystem; with a shared one, the remembered failure from the
    // first device would keep the second from logging anything.
    for (bool real : {false, true}) {
        std::unique_ptr<AudioDevice> device;
        if (real) {
            device = OpenAudioDevice();
            ASSERT_TRUE(device->HasOutput()) << "the dummy driver should open";
        } else {
            device = std::make_unique<NullAudioDevice>();
        }
        AudioSystem audio(std::move(device), dir.Root());
        for (const char* name : {"bad.wav", "bad.ogg"}) {
            // A capture per file makes the count of one apply to this name alone.
            LogCapture log;
            EXPECT_EQ(audio.LoadClip(name), nullptr) << name;
            ASSERT_EQ(log.Lines().size(), 1u) << name;
            EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);
            EXPECT_TRUE(log.Contains(name)) << log.Lines()[0].Text;
        }
    }
}

TEST(AudioClips, SdlDecodesWavAndOggWithTheirLengths) {
    test::UseDummyDriverUnlessSet();
    test::TempDir dir;
    dir.WriteSine("tone.wav", 0.3, 0.5f, 22050, 2);
    AudioSystem audio(OpenAudioDevice(), dir.Root());
    ASSERT_TRUE(audio.Device().HasOutput());
    ClipPtr wav = audio.LoadClip("tone.wav");
    ASSERT_TRUE(wav);
    EXPECT_NEAR(wav->Length(), 0.3, 2e-3);  // resampled to the device rate; length stays
    // Rate and channel count describe the source file, not the format the device mixes in.
    EXPECT_EQ(wav->Frequency(), 22050);
    EXPECT_EQ(wav->Channels(), 2);
    ClipPtr ogg = audio.LoadClip(test::Fixture("tone_440hz_0_25s.ogg"));
    ASSERT_TRUE(ogg);
    EXPECT_NEAR(ogg->Length(), 0.25, 0.01);
    ClipPtr made = audio.CreateClip("Generated/Beep", test::Sine(0.05), 44100);
    ASSERT_TRUE(made);
    EXPECT_NEAR(made->Length(), 0.05, 1e-3);
    // No such file exists: a created clip is registered under its name, and LoadClip finds it
    // there.
    EXPECT_EQ(audio.LoadClip("Generated/Beep"), made);
}

}  // namespace
}  // namespace aha::audio
