#pragma once
// A settings store that calls a flush function after every write its inner store acknowledged
// (returned true for). The web build uses it to copy the data folder to the browser's persistent
// storage right after each write; reads go straight to the inner store.

#include <functional>
#include <memory>

#include "engine/platform/key_value_store.h"

namespace aha {

class FlushingKeyValueStore final : public KeyValueStore {
public:
    FlushingKeyValueStore(std::unique_ptr<KeyValueStore> inner, std::function<void()> flush);

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    bool SetInt(std::string_view key, int value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool SetInts(std::initializer_list<IntEntry> values) override;
    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool Save() override;
    bool IsDurable() const override { return inner->IsDurable(); }

private:
    bool Flushed(bool acknowledged);

    std::unique_ptr<KeyValueStore> inner;
    std::function<void()> flush;
};

}  // namespace aha
