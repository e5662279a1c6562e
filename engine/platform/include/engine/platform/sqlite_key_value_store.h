#pragma once
// The durable settings store: one SQLite database file, table kv(key, value).
//
// Every write has reached the kernel when its setter returns true, so an acknowledged write
// survives a killed process; there is no "save on quit". Where there are threads, the setter
// appends the change to a small write log beside the file ("<file>-log", one write() call) and a
// worker thread commits it to SQLite, then empties the log; the next open replays whatever a killed
// run left in it. Without threads (or when the log cannot be written) each write is its own
// transaction, committed before the call returns. In WAL mode a commit does not wait on the disk
// (the log is synced at SQLite's checkpoints and at close), so a power cut may lose the latest
// writes but never leaves a half-written value.
// Reads come from an in-memory copy loaded at open, so they never touch the disk; a write of the
// value (and type) the file already holds is acknowledged without a commit. The value's
// SQLite storage class (INTEGER, REAL, TEXT) is its type. Keys and values are always bound
// parameters, never part of the SQL text.
//
// Failure policy (each writes one log error naming the file):
// - The file is not a usable store (not SQLite, corrupt, truncated, another program's tables):
//   it is renamed to "<file>.corrupt-<n>" (its -wal/-shm/-journal companions follow
//   as "<file>.corrupt-<n>-wal" ...), never deleted, and a fresh store takes its place, seeded
//   with whatever values were already in memory. The same happens when a write later meets
//   corruption.
// - The file cannot be used now (locked by another process, I/O error, permission denied, another
//   user's file, read-only, a folder in its place, disk full at open) or no fresh file can be
//   made: the store carries on in memory with whatever it could read, leaves the file alone and
//   tries it again at the next start; IsDurable() is false.
// - A write fails (disk full): one log line for the spell, the value stays readable, the setter
//   returns false, and every later write (and Save(), called at pause and quit) writes all values
//   again until one succeeds.

#include "engine/platform/key_value_store.h"
#include "engine/platform/memory_key_value_store.h"

#include <filesystem>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace aha {

namespace store_log {
struct Change;
}

class SqliteKeyValueStore final : public KeyValueStore {
public:
    // Opens or creates the database in `file`; its folder must exist. Never throws.
    explicit SqliteKeyValueStore(std::filesystem::path file);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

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
    // Writes every value again when an earlier write failed; true when all are on disk.
    bool Save() override;
    bool IsDurable() const override { return db != nullptr; }

    const std::filesystem::path& File() const { return file; }

private:
    enum class Problem { None, Unusable, Unavailable };
    struct Outcome {
        Problem Kind = Problem::None;
        std::string Reason;
    };

    Outcome Open();
    Outcome ReadSchemaAndValues();
    Outcome Prepare();
    // Reads the values of a file that cannot be opened for writing; the store stays in memory.
    bool ReadOnly();
    void Close();
    // Moves the unusable file aside, opens a fresh one and writes the in-memory values into it.
    bool Recover(const std::string& reason);
    bool WriteAll();
    bool Write(std::string_view key, const StoredValue& value);
    // Stores `changes` (already in the cache): through the write log, or else in one commit.
    bool Store(std::vector<store_log::Change> changes, std::string_view what, std::string_view key);
    // True when the file is known to hold exactly this value and type under `key`.
    bool Holds(std::string_view key, const StoredValue& value) const;
    // Puts the value in the cache and its change in `changes`, unless the file holds it already.
    void Stage(std::string_view key, const StoredValue& value,
               std::vector<store_log::Change>& changes);
    bool FinishWrite(int rc, const std::string& message, std::string_view what,
                     std::string_view key);
    void ReportUnsaved(const std::string& what);
    // Starts the worker that writes the WAL's first frame and then commits the write log (both
    // inline where there are no threads); StopWriter commits what is queued and joins it.
    void StartWriter();
    void StopWriter();
    // Appends `changes` to the write log and queues them; false when there is no usable log.
    bool Append(std::vector<store_log::Change>& changes);
    // Waits until the worker has committed everything queued (or failed).
    void Drain();
    // Turns a commit the worker could not make into this thread's failure handling.
    void TakeWriterFailure();
    // Empties the write log: everything in it is in the file now.
    void ClearLog();
    // The changes a killed run left in the write log (none when another run holds it).
    std::vector<store_log::Change> ReadLog();

    std::filesystem::path file;
    MemoryKeyValueStore cache;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* begin = nullptr;  // the transaction around SetInts
    sqlite3_stmt* commit = nullptr;
    bool unsavedWrites = false;  // a write failed; the next write or Save() rewrites everything
    bool wal = false;            // the file took the write-ahead log (synchronous=NORMAL)
    struct Writer;
    std::unique_ptr<Writer> writer;  // the write log and its worker; none without threads
};

}  // namespace aha
