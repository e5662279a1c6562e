#pragma once
// The settings store: small typed values by key, read with a default and written at once.
//
// Values keep the type they were written with. Reading a key with another type's getter returns
// the caller's default (an int stored under "CurLevel" is not a string), exactly as reading an
// absent key does; writing a key with another type replaces both value and type. Keys are any
// text, case-sensitive. Main thread only.

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace aha {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // The stored value, or `defaultValue` when the key is absent or holds another type.
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0) const = 0;
    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;

    // Overwrite the value (and its type). The new value is readable at once even when the write
    // fails; the result is true when it reached this provider's storage (for a durable provider:
    // handed to the kernel, in its write log or committed, so it survives a killed process).
    // Failures are logged.
    virtual bool SetInt(std::string_view key, int value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;

    struct IntEntry {
        std::string_view Key;
        int Value;
    };
    // Overwrites several ints as one write: a durable provider stores them in one commit, all or
    // none, which is what keeps a change of two related values (a level and the top level
    // reached) from landing half-way. Same result rule as the setters, for all of them together.
    virtual bool SetInts(std::initializer_list<IntEntry> values);

    // True when the key holds a value of any type.
    virtual bool HasKey(std::string_view key) const = 0;
    // Remove one key / every key. Same result rule as the setters; removing nothing succeeds.
    virtual bool DeleteKey(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;
    // For callers that save at checkpoints. Every write is stored when its setter returns, so
    // this only retries writes that failed; true when every value written so far is stored.
    virtual bool Save() = 0;

    // True when written values outlive the process (false for the in-memory store, and for a
    // file store that lost its file and carries on in memory).
    virtual bool IsDurable() const = 0;
};

// File name of the settings store inside the user data folder.
inline constexpr const char* kKeyValueStoreFileName = "settings.sqlite3";

// Opens the durable store in `file` (an SQLite database), creating its folder and the file when
// missing. Never fails: a corrupt or foreign file is moved aside as "<file>.corrupt-<n>" and a
// fresh store is used; a file that cannot be used now (permission, I/O) is left alone and, like a
// folder that cannot be created, gives an in-memory store for the run. Each case writes a log
// error naming the file.
std::unique_ptr<KeyValueStore> OpenKeyValueStore(const std::filesystem::path& file);

// The game's settings store: kKeyValueStoreFileName in `dataFolder` (see ResolveDataFolder).
// Without a data folder the store lives in memory, with a log error saying so.
std::unique_ptr<KeyValueStore> OpenSettingsStore(
    const std::optional<std::filesystem::path>& dataFolder);

}  // namespace aha
