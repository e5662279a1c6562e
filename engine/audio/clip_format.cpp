/*
 * Works out a sound's length, rate and channel count from its container headers without decoding
 * samples, and builds 16-bit WAV files from float samples. The first four bytes choose the WAV or
 * the Ogg reader. The WAV reader walks chunks until it meets the sample data; the Ogg reader takes
 * the format from the first page and the length from the last usable one. Failures come back as a
 * probe carrying an error text.
 */
#include "engine/audio/clip_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace aha::audio {
namespace {

using Bytes = std::span<const std::byte>;

// Assembles little-endian bytes one at a time, so host byte order and alignment do not matter: 44
// AC 00 00 reads as 44100. There is no bounds check here or in its siblings; callers test the
// range first.
uint32_t ReadU32(Bytes b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t ReadU16(Bytes b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1])
                                                                    << 8);
}
uint64_t ReadU64(Bytes b, size_t at) {
    return static_cast<uint64_t>(ReadU32(b, at)) | static_cast<uint64_t>(ReadU32(b, at + 4)) << 32;
}
// Checks the range itself, so it may be asked about a position near or past the end and simply
// answers false.
bool Tag(Bytes b, size_t at, const char* tag) {
    size_t n = std::strlen(tag);
    return at + n <= b.size() && std::memcmp(b.data() + at, tag, n) == 0;
}

ClipProbe Fail(std::string why) {
    ClipProbe p;
    p.Error = std::move(why);
    return p;
}

// Chunks start at byte 12, after "RIFF", the file size and "WAVE". Unknown chunks are stepped over
// by their size, and the walk ends at the first data chunk, so fmt and fact count only when they
// come before it.
ClipProbe ProbeWav(Bytes b) {
    if (!Tag(b, 8, "WAVE")) return Fail("RIFF file is not WAVE");
    uint16_t formatTag = 0, channels = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFmt = false;
    uint64_t factFrames = 0;
    bool haveFact = false;
    // Positions are 64-bit: a chunk size near 4 GiB must not wrap a 32-bit size_t back to the
    // start of the file (the web build is 32-bit) and loop for ever.
    for (uint64_t at = 12; at + 8 <= b.size();) {
        uint32_t size = ReadU32(b, static_cast<size_t>(at + 4));
        size_t body = static_cast<size_t>(at + 8);
        // A fmt chunk too short for its 16 basic bytes is skipped like an unknown one, and the
        // data chunk then reports it as missing.
        if (Tag(b, static_cast<size_t>(at), "fmt ") && size >= 16 && body + 16 <= b.size()) {
            formatTag = ReadU16(b, body);
            channels = ReadU16(b, body + 2);
            rate = ReadU32(b, body + 4);
            blockAlign = ReadU16(b, body + 12);
            haveFmt = true;
        } else if (Tag(b, static_cast<size_t>(at), "fact") && size >= 4 && body + 4 <= b.size()) {
            factFrames = ReadU32(b, body);
            haveFact = true;
        } else if (Tag(b, static_cast<size_t>(at), "data")) {
            if (!haveFmt) return Fail("WAVE data chunk before its fmt chunk");
            if (channels == 0 || rate == 0 || blockAlign == 0)
                return Fail("WAVE fmt chunk is empty");
            // The rate becomes an int: 2^31 and above would read as negative.
            if (rate > static_cast<uint32_t>(INT32_MAX))
                return Fail("WAVE sample rate " + std::to_string(rate) + " is out of range");
            // A truncated file plays what it holds; SDL reads it the same way.
            uint64_t bytes = std::min<uint64_t>(size, b.size() - body);
            ClipProbe p;
            p.Ok = true;
            p.Format.Frequency = static_cast<int>(rate);
            p.Format.Channels = channels;
            p.Format.Container = "wav";
            // Compressed WAVs (ADPCM) carry their frame count in "fact"; PCM and float do not need
            // it.
            bool pcmLike = formatTag == 1 || formatTag == 3 || formatTag == 0xFFFE;
            // For 16-bit stereo at 44100 Hz, blockAlign is 4, so 176400 data bytes are 44100
            // frames, or one second.
            uint64_t frames = (!pcmLike && haveFact) ? factFrames : bytes / blockAlign;
            p.Format.Length = static_cast<double>(frames) / rate;
            return p;
        }
        // A body at 44 with size 5 puts the next chunk at 50: five bytes and one of padding. The
        // padding is not part of the stored size.
        at = uint64_t{body} + size + (size & 1u);  // chunks are padded to even sizes
    }
    return Fail("WAVE file has no data chunk");
}

// Offsets count from the start of the whole file, not of the page.
struct OggPage {
    size_t Start = 0;
    size_t BodyStart = 0;
    size_t BodySize = 0;
    uint64_t Granule = 0;
    uint32_t Serial = 0;
};

// A page has a 27-byte fixed header, whose last byte counts the segments, then one size byte per
// segment, then the body. The sizes sum to the body length, so one segment of 30 gives a body of
// 30 bytes starting at 28. A cut-off header returns false; a cut-off body is accepted with
// BodySize limited to what is there.
bool ReadOggPage(Bytes b, size_t at, OggPage& page) {
    if (!Tag(b, at, "OggS") || at + 27 > b.size()) return false;
    size_t segments = static_cast<size_t>(b[at + 26]);
    if (at + 27 + segments > b.size()) return false;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += static_cast<size_t>(b[at + 27 + i]);
    page.Start = at;
    page.Granule = ReadU64(b, at + 6);
    page.Serial = ReadU32(b, at + 14);
    page.BodyStart = at + 27 + segments;
    page.BodySize = std::min(body, b.size() - page.BodyStart);
    return true;
}

ClipProbe ProbeOgg(Bytes b) {
    OggPage first;
    if (!ReadOggPage(b, 0, first)) return Fail("Ogg page header is truncated");
    size_t p = first.BodyStart;
    uint32_t rate = 0;
    int channels = 0;
    uint64_t preSkip = 0;
    const char* container = "";
    // The size tests here and in the Opus branch cover the fixed offsets read below. A Vorbis
    // header has a type byte, "vorbis" and a 4-byte version, which puts channels at 11 and the
    // rate at 12 to 15.
    if (first.BodySize >= 16 && static_cast<int>(b[p]) == 1 && Tag(b, p + 1, "vorbis")) {
        channels = static_cast<int>(b[p + 11]);
        rate = ReadU32(b, p + 12);
        container = "ogg-vorbis";
    } else if (first.BodySize >= 19 && Tag(b, p, "OpusHead")) {
        channels = static_cast<int>(b[p + 9]);
        preSkip = ReadU16(b, p + 10);
        rate = 48000;  // Opus granule positions always count 48 kHz samples
        container = "ogg-opus";
    } else {
        return Fail("Ogg stream is neither Vorbis nor Opus");
    }
    if (rate == 0 || channels == 0) return Fail("Ogg stream header is empty");
    if (rate > static_cast<uint32_t>(INT32_MAX))
        return Fail("Ogg sample rate " + std::to_string(rate) + " is out of range");

    // The last page of the first stream carries the total sample count in its granule position.
    uint64_t lastGranule = 0;
    bool found = false;
    // Scans backwards from the last place a 4-byte tag fits, so the first match is the last page.
    // Position 0 is left out because the first page holds only the header. Pages of other streams
    // are passed over by serial, as are those with an all-ones granule, which marks a page where
    // no packet ends.
    for (size_t at = b.size() >= 4 ? b.size() - 4 : 0; at > 0; --at) {
        OggPage page;
        if (static_cast<char>(b[at]) == 'O' && ReadOggPage(b, at, page) &&
            page.Serial == first.Serial && page.Granule != ~uint64_t{0}) {
            lastGranule = page.Granule;
            found = true;
            break;
        }
    }
    if (!found) return Fail("Ogg stream has no audio pages");
    ClipProbe probe;
    probe.Ok = true;
    probe.Format.Frequency = static_cast<int>(rate);
    probe.Format.Channels = channels;
    probe.Format.Container = container;
    // Opus counts the samples a decoder drops at the start: granule 96312 with a pre-skip of 312
    // leaves 96000 samples, or 2 seconds. The comparison keeps the unsigned subtraction from
    // wrapping on a very short stream.
    uint64_t samples = lastGranule > preSkip ? lastGranule - preSkip : 0;
    probe.Format.Length = static_cast<double>(samples) / rate;
    return probe;
}

void PutU32(std::vector<std::byte>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xFFu));
}
void PutU16(std::vector<std::byte>& out, uint16_t v) {
    out.push_back(static_cast<std::byte>(v & 0xFFu));
    out.push_back(static_cast<std::byte>(v >> 8));
}
// Writes exactly four characters, so the tag must have at least four; "fmt " needs its trailing
// space.
void PutTag(std::vector<std::byte>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(tag[i]));
}

}  // namespace

// Empty input fails both tag tests, so it reaches its own message.
ClipProbe ProbeClip(std::span<const std::byte> bytes) {
    if (Tag(bytes, 0, "RIFF")) return ProbeWav(bytes);
    if (Tag(bytes, 0, "OggS")) return ProbeOgg(bytes);
    if (bytes.empty()) return Fail("file is empty");
    return Fail("not a WAV or Ogg file");
}

// The span counts single samples, not frames: two stereo frames are 4 floats, 8 data bytes and a
// 52-byte file. Channel counts and rates below 1 are raised to 1, which keeps the header fields
// from being zero, as ProbeWav would reject them.
std::vector<std::byte> EncodeWav16(std::span<const float> interleaved, int frequency,
                                   int channels) {
    channels = std::max(channels, 1);
    frequency = std::max(frequency, 1);
    uint32_t dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
    std::vector<std::byte> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte tag and size, hence 36 rather than the 44 header
    // bytes.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, static_cast<uint16_t>(channels));
    PutU32(out, static_cast<uint32_t>(frequency));
    PutU32(out, static_cast<uint32_t>(frequency * channels * 2));
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float s : interleaved) {
        // NaN becomes silence before the clamp, which would let it through to a rounding with no
        // defined result. The scale is symmetric: 1 gives 32767, -1 gives -32767, and 0.5 gives
        // 16384.
        float c = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
        auto v = static_cast<int16_t>(std::lround(c * 32767.0f));
        PutU16(out, static_cast<uint16_t>(v));
    }
    return out;
}

}  // namespace aha::audio
