/*
 * Opens the key-value store for a file or for the user's data folder. When there is no folder, or
 * it cannot be made, the reason is logged and a memory store is returned, so callers get a working
 * store instead of null.
 */
#include "engine/platform/key_value_store.h"

#include "engine/core/log.h"
#include "engine/platform/data_paths.h"
#include "engine/platform/memory_key_value_store.h"
#include "engine/platform/sqlite_key_value_store.h"

namespace aha {

bool KeyValueStore::SetInts(std::initializer_list<IntEntry> values) {
    bool stored = true;
    // SetInt stands before `stored` so that && cannot skip it: after one failure the remaining
    // entries are still written, and the result is false.
    for (const IntEntry& entry : values) stored = SetInt(entry.Key, entry.Value) && stored;
    return stored;
}

std::unique_ptr<KeyValueStore> OpenKeyValueStore(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    // A bare file name has no parent, so there is nothing to create.
    if (!folder.empty()) {
        FolderResult made = EnsureFolder(folder);
        if (!made.Ok) {
            log::Error("key-value store: cannot create the folder \"" + folder.string() +
                       "\" for \"" + file.string() + "\" (" + made.Error +
                       "); settings are kept in memory for this run");
            return std::make_unique<MemoryKeyValueStore>();
        }
    }
    return std::make_unique<SqliteKeyValueStore>(file);
}

std::unique_ptr<KeyValueStore> OpenSettingsStore(
    const std::optional<std::filesystem::path>& dataFolder) {
    if (dataFolder) return OpenKeyValueStore(*dataFolder / kKeyValueStoreFileName);
    log::Error(
        "key-value store: no user data folder (no --data-dir, XDG_DATA_HOME or HOME); settings "
        "are kept in memory for this run");
    return std::make_unique<MemoryKeyValueStore>();
}

}  // namespace aha
