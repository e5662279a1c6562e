/*
 * Turns changes to a key-value store into self-checking binary records and back. Encode appends
 * one record to a buffer: a byte for op and value type, two lengths, the key, the value and a
 * checksum. Decode walks such a buffer from the front and stops at the first record that is cut
 * short, damaged or unknown, keeping the changes before it. Apply then plays a change onto a store
 * in memory, so changes must be applied in the order decoded.
 */
#include "engine/platform/store_log.h"

#include <cstdint>
#include <cstring>

namespace aha::store_log {
namespace {

constexpr size_t kHeader = 1 + 4 + 4;
constexpr size_t kChecksum = 4;

// The 32-bit FNV-1a hash, which depends on byte order as well as content.
uint32_t Fnv1a(std::string_view bytes) {
    uint32_t hash = 2166136261u;
    for (char c : bytes) {
        // Without the unsigned cast, a byte above 0x7f could sign-extend and flip the upper 24
        // bits too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Writes the low byte first whatever the machine's own order: 258 becomes 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Does no bounds check: the caller must know that four bytes exist from `at`.
uint32_t GetU32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

// The value's type rides in the op byte's high bits: 0 int, 1 float, 2 text.
constexpr unsigned kTypeShift = 4;

std::string ValueBytes(const StoredValue& value) {
    std::string out;
    if (const int* i = std::get_if<int>(&value)) {
        PutU32(out, static_cast<uint32_t>(*i));
    } else if (const float* f = std::get_if<float>(&value)) {
        uint32_t bits = 0;
        // Copies the bit pattern, so the float comes back exactly as it was stored.
        std::memcpy(&bits, f, sizeof bits);
        PutU32(out, bits);
    } else {
        out = std::get<std::string>(value);
    }
    return out;
}

}  // namespace

std::filesystem::path PathFor(const std::filesystem::path& store) {
    std::filesystem::path log = store;
    // Appends to the file name itself, where `/` would add a path level: "save.db" gives
    // "save.db-log".
    log += "-log";
    return log;
}

void Encode(const Change& change, std::string& out) {
    std::string value = change.Kind == Op::Set ? ValueBytes(change.Value) : std::string();
    // The index is written as the type, so reordering the alternatives of StoredValue would change
    // the meaning of existing records.
    unsigned type = change.Kind == Op::Set ? static_cast<unsigned>(change.Value.index()) : 0;
    // `out` may already hold earlier records; the checksum must cover this one alone.
    size_t start = out.size();
    out += static_cast<char>(static_cast<unsigned>(change.Kind) | (type << kTypeShift));
    PutU32(out, static_cast<uint32_t>(change.Key.size()));
    PutU32(out, static_cast<uint32_t>(value.size()));
    out += change.Key;
    out += value;
    // The hash is computed before PutU32 grows `out`, so the view is still valid when read.
    PutU32(out, Fnv1a(std::string_view(out).substr(start)));
}

ReadResult Decode(std::string_view bytes) {
    ReadResult result;
    size_t at = 0;
    while (at < bytes.size()) {
        // Guarantees that the op byte and both lengths can be read below.
        if (bytes.size() - at < kHeader + kChecksum) break;
        auto head = static_cast<unsigned char>(bytes[at]);
        uint64_t keyLength = GetU32(bytes, at + 1), valueLength = GetU32(bytes, at + 5);
        // Summed in 64 bits, so two huge damaged lengths cannot wrap round to a small total. An
        // int under the key "hp" takes 9 + 2 + 4 + 4 = 19 bytes.
        uint64_t length = kHeader + keyLength + valueLength + kChecksum;
        if (length > bytes.size() - at) break;
        std::string_view body = bytes.substr(at, static_cast<size_t>(length) - kChecksum);
        if (Fnv1a(body) != GetU32(bytes, at + body.size())) break;
        Change change;
        unsigned op = head & 0x0f, type = head >> kTypeShift;
        change.Key = std::string(body.substr(kHeader, static_cast<size_t>(keyLength)));
        std::string_view value = body.substr(kHeader + static_cast<size_t>(keyLength));
        // GetU32 reads four bytes unchecked, so a number of another size is refused here.
        if (op == static_cast<unsigned>(Op::Set) && type <= 2 && (type == 2 || value.size() == 4)) {
            change.Kind = Op::Set;
            if (type == 0) {
                change.Value = static_cast<int>(GetU32(value, 0));
            } else if (type == 1) {
                uint32_t bits = GetU32(value, 0);
                float f = 0;
                std::memcpy(&f, &bits, sizeof f);
                change.Value = f;
            } else {
                change.Value = std::string(value);
            }
        } else if (op == static_cast<unsigned>(Op::Delete) ||
                   op == static_cast<unsigned>(Op::DeleteAll)) {
            change.Kind = static_cast<Op>(op);
        } else {
            break;  // a checksum that matches a record we never write: treat it as torn
        }
        result.Changes.push_back(std::move(change));
        // Moves on only after a record is accepted, so `at` marks the end of the last good one.
        at += static_cast<size_t>(length);
    }
    // Empty input is not torn; it just has no changes.
    result.Torn = at < bytes.size();
    return result;
}

void Apply(const Change& change, MemoryKeyValueStore& values) {
    switch (change.Kind) {
        case Op::Set:
            values.Set(change.Key, change.Value);
            break;
        case Op::Delete:
            values.DeleteKey(change.Key);
            break;
        case Op::DeleteAll:
            values.DeleteAll();
            break;
    }
}

}  // namespace aha::store_log
