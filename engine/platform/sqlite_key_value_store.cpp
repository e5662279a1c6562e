#include "engine/platform/sqlite_key_value_store.h"

#include "engine/core/log.h"
#include "engine/platform/store_log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace aha {
namespace fs = std::filesystem;

namespace {

// No declared type on `value`: SQLite then keeps each value's storage class as written, which is
// how a stored int stays an int and a float a float.
constexpr const char* kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
    "excluded.value";
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};
// Another instance of the game may hold the write lock for a moment; waiting beats failing.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kMaxAsideCopies = 1000;
// How often the worker commits what the write log gathered, and for how long after its last
// commit it keeps looking before it sleeps until a change wakes it: a game in the background
// must not wake the device ten times a second.
constexpr std::chrono::milliseconds kCommitPoll{100};
constexpr std::chrono::seconds kPollAfterCommit{60};

// Codes that say the file's contents are bad, so keeping it in place would fail again on every
// run. Everything else (busy, I/O, permission, read-only, out of memory, disk full) says nothing
// about the player's progress in it: the file is left alone and tried again at the next start.
bool IsUnusableFile(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

std::string ErrorText(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// One-off statement, finalized on scope exit.
class Query {
public:
    Query(sqlite3* db, const char* sql) {
        prepared = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    }
    ~Query() { sqlite3_finalize(stmt); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return prepared == SQLITE_OK ? sqlite3_step(stmt) : prepared; }
    sqlite3_stmt* Get() const { return stmt; }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                    : std::string();
    }

private:
    sqlite3_stmt* stmt = nullptr;
    int prepared = SQLITE_OK;
};

int Exec(sqlite3* db, const char* sql) {
    Query query(db, sql);
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// string_view::data() may be null for an empty view, which SQLite would bind as NULL.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

void BindValue(sqlite3_stmt* stmt, int index, const StoredValue& value) {
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(stmt, index, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(stmt, index, static_cast<double>(*f));
    } else {
        BindText(stmt, index, std::get<std::string>(value));
    }
}

// Runs a prepared statement to completion and makes it reusable. Returns SQLITE_DONE or the
// error code, with the message copied out before the reset can replace it.
int StepOnce(sqlite3* db, sqlite3_stmt* stmt, std::string& message) {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) message = sqlite3_errmsg(db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

struct Statements {
    sqlite3_stmt* Upsert;
    sqlite3_stmt* Remove;
    sqlite3_stmt* RemoveAll;
    sqlite3_stmt* Begin;
    sqlite3_stmt* Commit;
};

// Applies `changes` to the file in one transaction. Returns SQLITE_DONE or the error code (the
// transaction is then rolled back and the file is as it was).
int CommitChanges(sqlite3* db, const Statements& s, const std::vector<store_log::Change>& changes,
                  std::string& message) {
    int rc = StepOnce(db, s.Begin, message);
    for (auto it = changes.begin(); rc == SQLITE_DONE && it != changes.end(); ++it) {
        switch (it->Kind) {
            case store_log::Op::Set:
                BindText(s.Upsert, 1, it->Key);
                BindValue(s.Upsert, 2, it->Value);
                rc = StepOnce(db, s.Upsert, message);
                break;
            case store_log::Op::Delete:
                BindText(s.Remove, 1, it->Key);
                rc = StepOnce(db, s.Remove, message);
                break;
            case store_log::Op::DeleteAll:
                rc = StepOnce(db, s.RemoveAll, message);
                break;
        }
    }
    if (rc == SQLITE_DONE) rc = StepOnce(db, s.Commit, message);
    if (rc != SQLITE_DONE) Exec(db, "ROLLBACK");
    return rc;
}

struct MoveResult {
    bool Ok = false;
    fs::path Target;  // empty when there was nothing to move
    std::string Error;
};

// Files that are plainly not SQLite are refused before SQLite opens them: SQLite would otherwise
// delete or rewrite a -journal or -wal beside them that we want to keep with the moved file.
// A file we may not read is not judged here: SQLite then reports the permission problem.
bool LooksLikeSqlite(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) return true;
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminator
    char header[sizeof kMagic] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    in.read(header, sizeof header);
    return in.gcount() == sizeof header && std::memcmp(header, kMagic, sizeof kMagic) == 0;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(fs::path path, const std::string& suffix) {
    path += suffix;
    return path;
}

// Renames the store and its companions to the first free "<file>.corrupt-<n>". Companions go
// too because SQLite would replay a stale -wal or -journal into the fresh file.
MoveResult MoveAside(const fs::path& file) {
    std::vector<std::string> present;
    if (Exists(file)) present.emplace_back();
    for (const char* suffix : kCompanionSuffixes) {
        if (Exists(WithSuffix(file, suffix))) present.emplace_back(suffix);
    }
    if (present.empty()) return {true, {}, {}};
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
        fs::path target = WithSuffix(file, ".corrupt-" + std::to_string(n));
        bool taken = Exists(target);
        for (const char* suffix : kCompanionSuffixes)
            taken = taken || Exists(WithSuffix(target, suffix));
        if (taken) continue;
        for (const std::string& suffix : present) {
            std::error_code ec;
            fs::rename(WithSuffix(file, suffix), WithSuffix(target, suffix), ec);
            if (ec) return {false, {}, ec.message()};
        }
        return {true, target, {}};
    }
    return {false, {}, "too many moved-aside copies already"};
}

}  // namespace

// The write log and the worker that commits it. The game's thread appends and queues under
// `Mutex`; the worker takes the whole queue, commits it in one transaction and, when nothing new
// was queued meanwhile, empties the log. The connection is opened serialised, and the game's
// thread uses the prepared statements only after Drain(), while the worker waits.
struct SqliteKeyValueStore::Writer {
    sqlite3* Db = nullptr;
    Statements Sql{};
    int Log = -1;            // the write log, locked against other running copies; -1: none
    off_t LogSize = 0;       // bytes in it
    bool LogBroken = false;  // an append failed (a full disk): the rest of the run commits itself
    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<store_log::Change> Queue;  // logged, not yet committed, in order
    bool Busy = false;                    // the worker is committing a batch
    bool Asleep = false;                  // the worker waits for a wake, not for its next look
    bool Stop = false;
    int FailedRc = SQLITE_OK;  // a batch the worker could not commit (it stays queued and logged)
    std::string FailedMessage;
    std::thread Thread;

    void Run();
};

void SqliteKeyValueStore::Writer::Run() {
    std::unique_lock lock(Mutex);
    auto lastCommit = std::chrono::steady_clock::now();
    auto ready = [this] { return Stop || (!Queue.empty() && FailedRc == SQLITE_OK); };
    for (;;) {
        // The game's thread does not wake the worker for each change: waking a sleeping thread
        // costs the frame that makes the change as much again as logging it. While the game is
        // making changes the worker looks at the queue a few times a second instead (the log
        // keeps the changes meanwhile); a minute after its last commit it sleeps, and the next
        // change wakes it.
        if (std::chrono::steady_clock::now() - lastCommit < kPollAfterCommit) {
            Wake.wait_for(lock, kCommitPoll, ready);
        } else {
            Asleep = true;
            Wake.wait(lock, ready);
            Asleep = false;
        }
        if (!Stop && (Queue.empty() || FailedRc != SQLITE_OK)) continue;
        // Stopped with nothing to commit, or after a failure the game's thread has not taken yet:
        // what is queued stays in the log for the next run.
        if (Queue.empty() || FailedRc != SQLITE_OK) return;
        std::vector<store_log::Change> batch(std::make_move_iterator(Queue.begin()),
                                             std::make_move_iterator(Queue.end()));
        Queue.clear();
        Busy = true;
        lock.unlock();
        std::string message;
        int rc = CommitChanges(Db, Sql, batch, message);
        lock.lock();
        Busy = false;
        lastCommit = std::chrono::steady_clock::now();
        if (rc != SQLITE_DONE) {
            FailedRc = rc;
            FailedMessage = message;
            Queue.insert(Queue.begin(), std::make_move_iterator(batch.begin()),
                         std::make_move_iterator(batch.end()));
        } else if (Queue.empty() && LogSize > 0 && ::ftruncate(Log, 0) == 0) {
            LogSize = 0;  // everything it held is in the file now
        }
        Wake.notify_all();
    }
}

SqliteKeyValueStore::SqliteKeyValueStore(fs::path storeFile) : file(std::move(storeFile)) {
    // Read before anything may move an unusable file aside: these changes are newer than it.
    std::vector<store_log::Change> pending = ReadLog();
    Outcome outcome = Open();
    if (outcome.Kind != Problem::None) {
        Close();
        if (outcome.Kind == Problem::Unavailable) {
            // The progress in it still counts for this run when the file can at least be read (a
            // read-only medium, a full disk).
            bool read = cache.All().empty() && ReadOnly();
            log::Error("key-value store: " + Quoted(file) + " cannot be used now (" +
                       outcome.Reason +
                       "); it is left as it is and settings are kept in memory for this run" +
                       (read ? " (its values were read)" : ""));
        } else {
            Recover(outcome.Reason);
        }
    }
    if (pending.empty()) return;
    for (const store_log::Change& change : pending) store_log::Apply(change, cache);
    // The file's values with the logged changes over them, written as one; the log stays until
    // that succeeds.
    if (db) WriteAll();
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    Close();
}

SqliteKeyValueStore::Outcome SqliteKeyValueStore::Open() {
    if (!LooksLikeSqlite(file)) return {Problem::Unusable, "not an SQLite database"};
    std::error_code ec;
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0) {
        // SQLite takes an empty file for an empty database; a store that once held progress and
        // was truncated by a crash or a bad disk would otherwise start over without a word.
        log::Warning("key-value store: " + Quoted(file) +
                     " is empty (0 bytes); starting with no stored settings");
    }
    int rc = sqlite3_open_v2(file.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK)
        return {IsUnusableFile(rc) ? Problem::Unusable : Problem::Unavailable, ErrorText(db, rc)};
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Truncated or damaged pages show up here, before any value is trusted.
    {
        Query check(db, "PRAGMA quick_check");
        rc = check.Step();
        if (rc != SQLITE_ROW)
            return {IsUnusableFile(rc) ? Problem::Unusable : Problem::Unavailable,
                    ErrorText(db, rc)};
        std::string verdict = check.Text(0);
        if (verdict != "ok") return {Problem::Unusable, "integrity check: " + verdict};
    }
    Outcome outcome = ReadSchemaAndValues();
    if (outcome.Kind != Problem::None) return outcome;
    // A read-only file would silently drop every write. Its values are in memory now and play on;
    // the file stays as it is for the next start, when it may be writable again.
    if (sqlite3_db_readonly(db, "main") == 1)
        return {Problem::Unavailable, "the file is read-only"};

    // WAL with synchronous=NORMAL: a commit is appended to the -wal and handed to the kernel
    // before the write returns, so it survives a killed process, but the disk is synced only when
    // the log is copied back (SQLite's checkpoints, and at close). That keeps a wait on the disk
    // out of the frame that stores a win; a power cut can lose the writes the kernel had not yet
    // written back (seconds' worth), never corrupt the file. Some file systems refuse WAL: the
    // rollback journal then keeps its full sync, as NORMAL could corrupt it on a power cut.
    {
        Query mode(db, "PRAGMA journal_mode=WAL");
        wal = mode.Step() == SQLITE_ROW && mode.Text(0) == "wal";
    }
    rc = Exec(db, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return {Problem::Unavailable, ErrorText(db, rc)};
    Outcome prepared = Prepare();
    if (prepared.Kind == Problem::None) StartWriter();
    return prepared;
}

SqliteKeyValueStore::Outcome SqliteKeyValueStore::ReadSchemaAndValues() {
    auto failure = [this](int rc) {
        return Outcome{IsUnusableFile(rc) ? Problem::Unusable : Problem::Unavailable,
                       ErrorText(db, rc)};
    };
    bool hasKey = false, hasValue = false;
    int columns = 0;
    {
        Query info(db, "PRAGMA table_info(kv)");
        int rc;
        while ((rc = info.Step()) == SQLITE_ROW) {
            ++columns;
            std::string name = info.Text(1);
            hasKey = hasKey || (name == "key" && sqlite3_column_int(info.Get(), 5) == 1);
            hasValue = hasValue || name == "value";
        }
        if (rc != SQLITE_DONE) return failure(rc);
    }
    if (columns == 0) {
        Query count(db, "SELECT count(*) FROM sqlite_master");
        int rc = count.Step();
        if (rc != SQLITE_ROW) return failure(rc);
        // Someone else's database at our path: not ours to change.
        if (sqlite3_column_int(count.Get(), 0) != 0) {
            return {Problem::Unusable, "it holds other tables, not a settings table"};
        }
        rc = Exec(db, kCreateTable);
        return rc == SQLITE_OK ? Outcome{} : failure(rc);
    }
    if (columns != 2 || !hasKey || !hasValue) {
        return {Problem::Unusable, "its settings table has unexpected columns"};
    }

    MemoryKeyValueStore loaded;
    Query rows(db, "SELECT key, value FROM kv");
    int rc;
    while ((rc = rows.Step()) == SQLITE_ROW) {
        std::string key = rows.Text(0);
        sqlite3_stmt* row = rows.Get();
        switch (sqlite3_column_type(row, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 value = sqlite3_column_int64(row, 1);
                if (value >= INT_MIN && value <= INT_MAX) {
                    loaded.Set(key, static_cast<int>(value));
                } else {
                    log::Warning("key-value store: " + Quoted(file) + ": key \"" + key +
                                 "\" holds the integer " + std::to_string(value) +
                                 ", out of range; it reads as absent");
                }
                continue;
            }
            case SQLITE_FLOAT:
                loaded.Set(key, static_cast<float>(sqlite3_column_double(row, 1)));
                continue;
            case SQLITE_TEXT:
                loaded.Set(key, rows.Text(1));
                continue;
            default:
                break;
        }
        log::Warning("key-value store: " + Quoted(file) + ": key \"" + key +
                     "\" holds a value of no known type; it reads as absent");
    }
    if (rc != SQLITE_DONE) return failure(rc);
    for (const auto& [key, value] : loaded.All()) cache.Set(key, value);
    return {};
}

SqliteKeyValueStore::Outcome SqliteKeyValueStore::Prepare() {
    struct Item {
        const char* Sql;
        sqlite3_stmt** Stmt;
    };
    for (Item item : {Item{kUpsert, &upsert}, Item{"DELETE FROM kv WHERE key = ?1", &remove},
                      Item{"DELETE FROM kv", &removeAll}, Item{"BEGIN IMMEDIATE", &begin},
                      Item{"COMMIT", &commit}}) {
        int rc =
            sqlite3_prepare_v3(db, item.Sql, -1, SQLITE_PREPARE_PERSISTENT, item.Stmt, nullptr);
        if (rc != SQLITE_OK) return {Problem::Unavailable, ErrorText(db, rc)};
    }
    return {};
}

void SqliteKeyValueStore::StartWriter() {
    // The first commit into an empty -wal syncs the log's header (and, for a new file, its
    // folder) before it goes on: without it a write reordered by the disk after a restart could
    // corrupt the file. Rewriting the schema's user_version to the value it has pays that sync
    // now, off the frame whose write comes first (often the one that stores a win).
    auto start = [db = db, wal = wal] {
        if (!wal) return;
        int version = 0;
        {
            Query read(db, "PRAGMA user_version");
            if (read.Step() != SQLITE_ROW) return;
            version = sqlite3_column_int(read.Get(), 0);
        }
        // A failure here shows again, and is reported, at the next write.
        Exec(db, ("PRAGMA user_version=" + std::to_string(version)).c_str());
    };
#ifndef __EMSCRIPTEN__
    // The connection is opened serialised, so the game's writes simply wait for this one.
    if (sqlite3_threadsafe()) {
        StopWriter();
        writer = std::make_unique<Writer>();
        Writer& w = *writer;
        w.Db = db;
        w.Sql = {upsert, remove, removeAll, begin, commit};
        std::string log = store_log::PathFor(file).string();
        w.Log = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        // Another running copy of the game keeps its own log: this one then commits each write
        // itself, as without threads.
        if (w.Log >= 0 && ::flock(w.Log, LOCK_EX | LOCK_NB) != 0) {
            ::close(w.Log);
            w.Log = -1;
        }
        struct stat info {};
        if (w.Log >= 0 && ::fstat(w.Log, &info) == 0) w.LogSize = info.st_size;
        w.Thread = std::thread([&w, start] {
            start();
            w.Run();
        });
        return;
    }
#endif
    start();
}

void SqliteKeyValueStore::StopWriter() {
    if (!writer) return;
    {
        std::lock_guard lock(writer->Mutex);
        writer->Stop = true;
    }
    writer->Wake.notify_all();
    if (writer->Thread.joinable()) writer->Thread.join();
    if (writer->Log >= 0) {
        // An empty log goes while it is still locked, so a copy of the game starting now makes its
        // own; one that still holds changes is replayed by the next run.
        if (writer->LogSize == 0) ::unlink(store_log::PathFor(file).c_str());
        ::close(writer->Log);
    }
    writer.reset();
}

bool SqliteKeyValueStore::Append(std::vector<store_log::Change>& changes) {
    if (!writer) return false;
    std::string records;
    for (const store_log::Change& change : changes) store_log::Encode(change, records);
    Writer& w = *writer;
    std::lock_guard lock(w.Mutex);
    if (w.Log < 0 || w.LogBroken || w.FailedRc != SQLITE_OK) return false;
    size_t done = 0;
    while (done < records.size()) {
        ssize_t n = ::write(w.Log, records.data() + done, records.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (done < records.size()) {
        // A full disk: the part written is cut off again, and the writes commit themselves.
        if (done > 0 && ::ftruncate(w.Log, w.LogSize) != 0) {
            log::Warning("key-value store: " + Quoted(store_log::PathFor(file)) +
                         " ends in a change cut short; the next start ignores it");
        }
        w.LogBroken = true;
        return false;
    }
    w.LogSize += static_cast<off_t>(records.size());
    for (store_log::Change& change : changes) w.Queue.push_back(std::move(change));
    if (w.Asleep) w.Wake.notify_one();
    return true;
}

void SqliteKeyValueStore::Drain() {
    if (!writer) return;
    std::unique_lock lock(writer->Mutex);
    writer->Wake.notify_all();
    writer->Wake.wait(lock, [this] {
        return (writer->Queue.empty() && !writer->Busy) || writer->FailedRc != SQLITE_OK;
    });
}

void SqliteKeyValueStore::TakeWriterFailure() {
    if (!writer) return;
    int rc = SQLITE_OK;
    std::string message;
    {
        std::lock_guard lock(writer->Mutex);
        if (writer->FailedRc == SQLITE_OK) return;
        rc = writer->FailedRc;
        message = writer->FailedMessage;
        writer->FailedRc = SQLITE_OK;
        // The cache holds every value: they are all written again, now or at the next write.
        writer->Queue.clear();
    }
    if (IsUnusableFile(rc)) {
        Recover(message);
        return;
    }
    ReportUnsaved("could not write the settings (" + message + ")");
}

void SqliteKeyValueStore::ClearLog() {
    if (!writer) return;
    std::lock_guard lock(writer->Mutex);
    writer->Queue.clear();
    writer->FailedRc = SQLITE_OK;
    if (writer->Log >= 0 && writer->LogSize > 0 && ::ftruncate(writer->Log, 0) == 0)
        writer->LogSize = 0;
}

std::vector<store_log::Change> SqliteKeyValueStore::ReadLog() {
#ifdef __EMSCRIPTEN__
    return {};
#else
    fs::path path = store_log::PathFor(file);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    // A running copy of the game holds its log locked; its changes are its own to commit.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return {};
    }
    std::string bytes;
    char chunk[4096];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    store_log::ReadResult read = store_log::Decode(bytes);
    if (read.Torn) {
        log::Warning("key-value store: " + Quoted(path) +
                     " ends in a change that was cut short; the " +
                     std::to_string(read.Changes.size()) + " whole changes before it are kept");
    }
    return std::move(read.Changes);
#endif
}

bool SqliteKeyValueStore::ReadOnly() {
    // A plain read-only open replays a -wal left by a killed run; where even that cannot work
    // (no -shm can be made on a read-only or full medium) the main file alone is read as it is.
    std::string uri = "file:";
    for (char c : file.string()) {
        if (c == '?' || c == '#' || c == '%') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    for (const std::string& name : {uri, uri + "?immutable=1"}) {
        int rc =
            sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        bool ok = rc == SQLITE_OK && ReadSchemaAndValues().Kind == Problem::None;
        Close();
        if (ok) return true;
    }
    return false;
}

void SqliteKeyValueStore::Close() {
    StopWriter();
    for (sqlite3_stmt** stmt : {&upsert, &remove, &removeAll, &begin, &commit}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

bool SqliteKeyValueStore::Recover(const std::string& reason) {
    Close();
    MoveResult moved = MoveAside(file);
    if (!moved.Ok) {
        log::Error("key-value store: " + Quoted(file) + " is unusable (" + reason +
                   ") and could not be moved aside (" + moved.Error +
                   "); settings are kept in memory for this run");
        return false;
    }
    std::string what = moved.Target.empty() ? std::string("it was gone")
                                            : "moved it aside to " + Quoted(moved.Target);
    Outcome fresh = Open();
    if (fresh.Kind != Problem::None) {
        Close();
        log::Error("key-value store: " + Quoted(file) + " is unusable (" + reason + "); " + what +
                   ", but a fresh store could not be made (" + fresh.Reason +
                   "); settings are kept in memory for this run");
        return false;
    }
    log::Error("key-value store: " + Quoted(file) + " is unusable (" + reason + "); " + what +
               " and started a fresh store");
    return WriteAll();
}

bool SqliteKeyValueStore::WriteAll() {
    if (!db) return false;
    // The worker's transaction and this one share the connection: it finishes first.
    Drain();
    std::string message;
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK)
        rc = StepOnce(db, removeAll, message) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    for (auto it = cache.All().begin(); rc == SQLITE_OK && it != cache.All().end(); ++it) {
        BindText(upsert, 1, it->first);
        BindValue(upsert, 2, it->second);
        if (StepOnce(db, upsert, message) != SQLITE_DONE) rc = SQLITE_ERROR;
    }
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
    if (rc == SQLITE_OK) {
        if (unsavedWrites)
            log::Info("key-value store: " + Quoted(file) + ": the pending settings are written");
        unsavedWrites = false;
        ClearLog();
        return true;
    }
    if (message.empty()) message = sqlite3_errmsg(db);
    Exec(db, "ROLLBACK");
    ReportUnsaved("could not write the settings (" + message + ")");
    return false;
}

void SqliteKeyValueStore::ReportUnsaved(const std::string& what) {
    // One line per spell of failures: on a full disk every tap would otherwise log again.
    if (!unsavedWrites)
        log::Error("key-value store: " + Quoted(file) + ": " + what +
                   "; unwritten values are kept in memory and written again at the next write, "
                   "pause or quit");
    unsavedWrites = true;
}

bool SqliteKeyValueStore::FinishWrite(int rc, const std::string& message, std::string_view what,
                                      std::string_view key) {
    if (rc == SQLITE_DONE) return true;
    if (IsUnusableFile(rc)) return Recover(message);
    ReportUnsaved("could not " + std::string(what) + " \"" + std::string(key) + "\" (" + message +
                  ")");
    return false;
}

bool SqliteKeyValueStore::Holds(std::string_view key, const StoredValue& value) const {
    // The cache equals the file while no write is pending; after a failed one it runs ahead.
    if (!db || unsavedWrites) return false;
    const StoredValue* stored = cache.Get(key);
    return stored && *stored == value;
}

void SqliteKeyValueStore::Stage(std::string_view key, const StoredValue& value,
                                std::vector<store_log::Change>& changes) {
    // Storing what the file holds would commit nothing new, and a commit is the costliest thing a
    // frame does (the Next after a win stores again the level the win stored).
    if (Holds(key, value)) return;
    cache.Set(key, value);
    changes.push_back({store_log::Op::Set, std::string(key), value});
}

bool SqliteKeyValueStore::Write(std::string_view key, const StoredValue& value) {
    std::vector<store_log::Change> changes;
    Stage(key, value, changes);
    if (!db) return false;
    if (changes.empty()) return true;
    return Store(std::move(changes), "write", key);
}

bool SqliteKeyValueStore::Store(std::vector<store_log::Change> changes, std::string_view what,
                                std::string_view key) {
    TakeWriterFailure();
    if (!db) return false;
    // Earlier values still wait for the disk: write them all, these with them.
    if (unsavedWrites) return WriteAll();
    if (Append(changes)) return true;
    // No log to append to: everything logged so far is committed first, so the file sees the
    // changes in the order they were made.
    Drain();
    TakeWriterFailure();
    if (!db) return false;
    if (unsavedWrites) return WriteAll();
    std::string message;
    int rc = CommitChanges(db, {upsert, remove, removeAll, begin, commit}, changes, message);
    return FinishWrite(rc, message, what, key);
}

bool SqliteKeyValueStore::SetInts(std::initializer_list<IntEntry> values) {
    std::vector<store_log::Change> changes;
    for (const IntEntry& entry : values) Stage(entry.Key, entry.Value, changes);
    if (!db) return false;
    if (changes.empty()) return true;
    std::string keys;
    for (const store_log::Change& change : changes)
        keys += (keys.empty() ? "" : "\", \"") + change.Key;
    return Store(std::move(changes), "write", keys);
}

int SqliteKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    return cache.GetInt(key, defaultValue);
}

float SqliteKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    return cache.GetFloat(key, defaultValue);
}

std::string SqliteKeyValueStore::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
    return cache.GetString(key, defaultValue);
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    return cache.HasKey(key);
}

bool SqliteKeyValueStore::SetInt(std::string_view key, int value) {
    return Write(key, value);
}

bool SqliteKeyValueStore::SetFloat(std::string_view key, float value) {
    return Write(key, value);
}

bool SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, std::string(value));
}

bool SqliteKeyValueStore::DeleteKey(std::string_view key) {
    cache.DeleteKey(key);
    if (!db) return false;
    std::vector<store_log::Change> changes;
    changes.push_back({store_log::Op::Delete, std::string(key), {}});
    return Store(std::move(changes), "delete", key);
}

bool SqliteKeyValueStore::DeleteAll() {
    cache.DeleteAll();
    if (!db) return false;
    std::vector<store_log::Change> changes;
    changes.push_back({store_log::Op::DeleteAll, {}, {}});
    return Store(std::move(changes), "delete", "every key");
}

bool SqliteKeyValueStore::Save() {
    if (!db) return false;
    TakeWriterFailure();
    if (!db) return false;
    return !unsavedWrites || WriteAll();
}

}  // namespace aha
