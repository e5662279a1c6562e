/*
 * Wraps another store and runs a callback after each change that store acknowledges. Reads are
 * forwarded untouched, while writes, deletes and Save hand the inner result to Flushed, which
 * returns it unchanged. The callback returns nothing, so a true result speaks for the inner store
 * only.
 */
#include "engine/platform/flushing_key_value_store.h"

namespace aha {

// Takes ownership of the inner store, which must not be null because the methods use it unchecked.
// An empty flush function is allowed and is skipped.
FlushingKeyValueStore::FlushingKeyValueStore(std::unique_ptr<KeyValueStore> i,
                                             std::function<void()> f)
    : inner(std::move(i)), flush(std::move(f)) {}

bool FlushingKeyValueStore::Flushed(bool acknowledged) {
    // A failed write changed nothing on disk; the next acknowledged one flushes everything.
    if (acknowledged && flush) flush();
    return acknowledged;
}

int FlushingKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    return inner->GetInt(key, defaultValue);
}
float FlushingKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    return inner->GetFloat(key, defaultValue);
}
std::string FlushingKeyValueStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
    return inner->GetString(key, defaultValue);
}
bool FlushingKeyValueStore::HasKey(std::string_view key) const {
    return inner->HasKey(key);
}

bool FlushingKeyValueStore::SetInt(std::string_view key, int value) {
    return Flushed(inner->SetInt(key, value));
}
bool FlushingKeyValueStore::SetFloat(std::string_view key, float value) {
    return Flushed(inner->SetFloat(key, value));
}
bool FlushingKeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Flushed(inner->SetString(key, value));
}
bool FlushingKeyValueStore::SetInts(std::initializer_list<IntEntry> values) {
    // Forwarded as one batch, which keeps the inner store's all-or-none commit and flushes once:
    // three entries cost one flush, where three SetInt calls would cost three.
    return Flushed(inner->SetInts(values));
}
bool FlushingKeyValueStore::DeleteKey(std::string_view key) {
    return Flushed(inner->DeleteKey(key));
}
bool FlushingKeyValueStore::DeleteAll() {
    return Flushed(inner->DeleteAll());
}
bool FlushingKeyValueStore::Save() {
    // A successful Save flushes even when nothing was written since the last flush.
    return Flushed(inner->Save());
}

}  // namespace aha
