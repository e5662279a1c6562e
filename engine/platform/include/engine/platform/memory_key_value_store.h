#pragma once
// The in-memory settings store: for tests, and the fallback when no file can be used. Everything
// is lost with the object. Also the read cache of the durable store, which is why its table of
// entries is visible.

#include "engine/platform/key_value_store.h"

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace aha {

// One stored value; the alternative is the type it was written with.
using StoredValue = std::variant<int, float, std::string>;

class MemoryKeyValueStore final : public KeyValueStore {
public:
    using Entries = std::map<std::string, StoredValue, std::less<>>;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    bool SetInt(std::string_view key, int value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool Save() override { return true; }
    bool IsDurable() const override { return false; }

    // Stores `value` under `key` with its own type; always succeeds.
    void Set(std::string_view key, StoredValue value);
    // The value under `key` with its type, or nullptr. Valid until the next write.
    const StoredValue* Get(std::string_view key) const;
    // Every entry, ordered by key. Valid until the next write.
    const Entries& All() const { return entries; }

private:
    template <typename T>
    const T* Find(std::string_view key) const;

    Entries entries;
};

}  // namespace aha
