/*
 * Keeps values in memory, one per key, each remembering its type. The typed getters share one
 * lookup and the typed setters one store step; writes and deletes here always report success.
 */
#include "engine/platform/memory_key_value_store.h"

namespace aha {

// Null both for a missing key and for a value of another type, so GetFloat on a key stored by
// SetInt returns the default.
template <typename T>
const T* MemoryKeyValueStore::Find(std::string_view key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : std::get_if<T>(&it->second);
}

// Points into the store's own entry: do not keep it past a delete of that key.
const StoredValue* MemoryKeyValueStore::Get(std::string_view key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

int MemoryKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value ? *value : defaultValue;
}

float MemoryKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string MemoryKeyValueStore::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

// Replaces value and type together. Looking up first means a key string is built only for a new
// entry.
void MemoryKeyValueStore::Set(std::string_view key, StoredValue value) {
    auto it = entries.find(key);
    if (it == entries.end()) {
        entries.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

bool MemoryKeyValueStore::SetInt(std::string_view key, int value) {
    Set(key, value);
    return true;
}

bool MemoryKeyValueStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
    return true;
}

bool MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
    return true;
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
    return entries.find(key) != entries.end();
}

bool MemoryKeyValueStore::DeleteKey(std::string_view key) {
    auto it = entries.find(key);
    // Deleting a missing key is no error.
    if (it != entries.end()) entries.erase(it);
    return true;
}

bool MemoryKeyValueStore::DeleteAll() {
    entries.clear();
    return true;
}

}  // namespace aha
