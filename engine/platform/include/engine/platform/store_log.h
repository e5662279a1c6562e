#pragma once
// The settings store's write log: "<store>-log", beside the SQLite file. A setter appends its
// change here with one write() and returns; a worker thread then commits the change to SQLite
// and empties the log once everything in it is committed. A write() that returned has reached the
// kernel, so a killed game keeps it exactly as an SQLite commit in WAL mode would, for a fraction
// of a commit's cost on the frame that makes it (the win frame, typically).
//
// Each record is: op (1 byte), key length and value length (4 bytes each, little-endian), the
// key, the value (int and float: their 4 bytes; text: its bytes), and an FNV-1a checksum of all
// that (4 bytes). Reading stops at the first record that is cut short or fails its checksum: a
// record is appended with one write(), so only a power cut can leave a torn one, and the records
// before it are whole.

#include "engine/platform/memory_key_value_store.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace aha::store_log {

enum class Op : unsigned char { Set = 1, Delete = 2, DeleteAll = 3 };

struct Change {
    Op Kind = Op::Set;
    std::string Key;
    StoredValue Value;  // Set only
};

// The log file that belongs to `store`.
std::filesystem::path PathFor(const std::filesystem::path& store);

// Appends the record of `change` to `out`.
void Encode(const Change& change, std::string& out);

struct ReadResult {
    std::vector<Change> Changes;  // the whole records, in order
    bool Torn = false;            // bytes after them did not form a record
};
ReadResult Decode(std::string_view bytes);

// Applies `change` to `values`, as the store applies it to its file.
void Apply(const Change& change, MemoryKeyValueStore& values);

}  // namespace aha::store_log
