#pragma once
// The keys aha_store_writer writes and the kill test reads back: write `i` of a run under
// `prefix` sets <prefix>int/<i>, <prefix>text/<i>, <prefix>float/<i> and <prefix>counter.

#include <string>

inline std::string StoreWriterKey(const std::string& prefix, const char* kind, int i) {
    std::string key = prefix;
    key += kind;
    key += std::to_string(i);
    return key;
}
