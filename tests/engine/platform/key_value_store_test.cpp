// Settings store: typed values on both providers, persistence of the SQLite file, and recovery
// from files that are not a usable store.

#include "engine/platform/key_value_store.h"
#include "engine/core/log.h"
#include "engine/platform/memory_key_value_store.h"
#include "engine/platform/sqlite_key_value_store.h"
#include "engine/platform/store_log.h"
#include "tests/engine/platform/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <functional>
#include <memory>

namespace aha {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;
namespace fs = std::filesystem;

// Works on the file through SQLite directly, bypassing the store, to set up databases the store
// would not write itself. Opening creates the file if it is missing. A failed ASSERT leaves only
// this helper; the calling test carries on.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // SQLite allocated the message, so SQLite must free it. On success it is null, which
    // sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Keys that break naive SQL or C-string handling.
const std::string kAwkwardKeys[] = {
    "", "it's", "say \"hi\"", "'; DROP TABLE kv; --", "ключ ✓", std::string("nul\0inside", 10),
};

// ---- Behaviour shared by both providers -----------------------------------------------------

struct Provider {
    // Becomes the suffix of the test name, so it must be made of letters and digits.
    const char* Name;
    // Called once per test with that test's own empty folder; a provider without a file may ignore
    // it.
    std::function<std::unique_ptr<KeyValueStore>(const fs::path& folder)> Make;
};

class EveryStore : public testing::TestWithParam<Provider> {
protected:
    TempFolder folder;
    // Declared after the folder on purpose: it is built once the folder exists, and destroyed
    // first, so the file is closed before the folder goes away.
    std::unique_ptr<KeyValueStore> store = GetParam().Make(folder.Path());
};

TEST_P(EveryStore, AbsentKeysAndOtherTypesReadAsTheDefault) {
    EXPECT_FALSE(store->HasKey("CurLevel"));
    EXPECT_EQ(store->GetInt("CurLevel", 1), 1);
    EXPECT_EQ(store->GetString("MoreGame"), "");
    EXPECT_EQ(store->GetString("LastTimeRefocusShow", "O"), "O");
    EXPECT_EQ(store->GetFloat("Volume", 0.5f), 0.5f);

    EXPECT_TRUE(store->SetInt("CurLevel", 7));
    EXPECT_TRUE(store->HasKey("CurLevel"));
    EXPECT_EQ(store->GetInt("CurLevel", 1), 7);
    // A value is visible only through the getter of its own type. The 7 is not turned into "7",
    // and the caller gets its default.
    EXPECT_EQ(store->GetString("CurLevel", "none"), "none");
    EXPECT_EQ(store->GetFloat("CurLevel", -1), -1);

    EXPECT_TRUE(store->SetString("MoreGame", "12"));
    EXPECT_EQ(store->GetInt("MoreGame", 3), 3);  // text that looks like a number stays text
}

TEST_P(EveryStore, WritingAnotherTypeReplacesValueAndType) {
    store->SetInt("k", 5);
    // A key holds one value with one type, so the float does not sit beside the int but takes its
    // place.
    store->SetFloat("k", 2.5f);
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetFloat("k"), 2.5f);
    store->SetString("k", "text");
    EXPECT_EQ(store->GetFloat("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "text");
}

TEST_P(EveryStore, DeleteKeyAndDeleteAllRemoveValues) {
    store->SetInt("a", 1);
    store->SetString("b", "two");
    EXPECT_TRUE(store->DeleteKey("a"));
    // Deleting a key that was never there succeeds: what was asked for already holds.
    EXPECT_TRUE(store->DeleteKey("never-set"));
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", 9), 9);
    EXPECT_TRUE(store->HasKey("b"));
    EXPECT_TRUE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_TRUE(store->Save());
}

TEST_P(EveryStore, SetIntsWritesEveryValueAndRewritingAValueKeepsItsType) {
    store->SetInt("same", 4);
    // The middle entry changes nothing, and it must not keep the entries around it from being
    // written.
    EXPECT_TRUE(store->SetInts({{"CurLevel", 3}, {"same", 4}, {"CurTopLevel", 3}}));
    EXPECT_EQ(store->GetInt("CurLevel"), 3);
    EXPECT_EQ(store->GetInt("CurTopLevel"), 3);
    EXPECT_TRUE(store->SetInt("same", 4));  // what the store already holds
    EXPECT_EQ(store->GetInt("same"), 4);
    EXPECT_TRUE(store->SetFloat("same", 4.0f));  // the same number of another type is a change
    // The default comes back although 4 and 4.0 are equal as numbers. A store that skips unchanged
    // writes has to compare the type as well as the value.
    EXPECT_EQ(store->GetInt("same", -1), -1);
    EXPECT_EQ(store->GetFloat("same"), 4.0f);
}

TEST_P(EveryStore, AwkwardKeysAreKeptApart) {
    int i = 0;
    // All keys are written before the first is read. If two of them were taken for the same key,
    // the later number would show up under the earlier one.
    for (const std::string& key : kAwkwardKeys) store->SetInt(key, ++i);
    i = 0;
    for (const std::string& key : kAwkwardKeys) EXPECT_EQ(store->GetInt(key), ++i) << key;
}

INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, EveryStore,
    testing::Values(
        Provider{"Memory", [](const fs::path&) { return std::make_unique<MemoryKeyValueStore>(); }},
        Provider{"Sqlite",
                 [](const fs::path& folder) {
                     // The same entry point the SQLite tests below use, so the shared behaviour is
                     // checked on a real file.
                     return OpenKeyValueStore(folder / kKeyValueStoreFileName);
                 }}),
    [](const testing::TestParamInfo<Provider>& p) { return std::string(p.param.Name); });

// ---- The SQLite file -------------------------------------------------------------------------

TEST(SqliteKeyValueStore, ValuesAndTheirTypesSurviveReopening) {
    TempFolder folder;
    // Neither parent folder exists yet.
    fs::path file = folder / "nested" / "deeper" / kKeyValueStoreFileName;
    {
        // The inner scope closes this store before the file is opened again, so the values below
        // come from disk and not from a store still in use.
        auto store = OpenKeyValueStore(file);  // creates the missing folders
        EXPECT_TRUE(store->IsDurable());
        store->SetInt("max", INT_MAX);
        store->SetInt("min", INT_MIN);
        store->SetFloat("whole", 1.0f);  // must come back a float, not an int
        store->SetFloat("third", 1.0f / 3.0f);
        store->SetString("empty", "");
        store->SetString("long", std::string(100000, 'x'));
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
        for (const std::string& key : kAwkwardKeys) store->SetString(key, "v" + key);
        // Written twice with the same int and then with a float of equal value. The last write
        // must reach the file even though the number did not change; the float read after
        // reopening proves it.
        store->SetInt("retyped", 5);
        store->SetInt("retyped", 5);
        store->SetFloat("retyped", 5.0f);
        store->SetInts({{"CurLevel", 8}, {"CurTopLevel", 8}});
        // Only CurLevel differs from the call before, so a mix of changed and unchanged entries
        // has to be stored correctly.
        store->SetInts({{"CurLevel", 2}, {"CurTopLevel", 8}});
    }
    auto store = OpenKeyValueStore(file);
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_EQ(store->GetFloat("whole", -1), 1.0f);
    // The other half of the check: the whole number must not have come back as an int.
    EXPECT_EQ(store->GetInt("whole", -1), -1);
    // Exact comparison is right here, since a float widened to SQLite's double and narrowed again
    // is unchanged.
    EXPECT_EQ(store->GetFloat("third"), 1.0f / 3.0f);
    EXPECT_TRUE(store->HasKey("empty"));
    // Getting "default" back would mean that an empty string had been taken for a missing key.
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("long").size(), 100000u);
    EXPECT_FALSE(store->HasKey("gone"));
    for (const std::string& key : kAwkwardKeys) EXPECT_EQ(store->GetString(key), "v" + key);
    EXPECT_EQ(store->GetFloat("retyped", -1), 5.0f);
    EXPECT_EQ(store->GetInt("CurLevel"), 2);
    EXPECT_EQ(store->GetInt("CurTopLevel"), 8);
}

// ---- The write log ---------------------------------------------------------------------------

TEST(StoreLog, RecordsReadBackInOrderUpToATornOrForeignTail) {
    using store_log::Change;
    using store_log::Op;
    // Covers each kind of change and each type of value, with a NUL byte inside both a key and a
    // text. The explicit length, 13, is what carries the text past its NUL. The last record has an
    // empty key and an empty value, the smallest a Set can be.
    const std::vector<Change> changes = {
        {Op::Set, "int", -7},
        {Op::Set, "float", 0.25f},
        {Op::Set, kAwkwardKeys[5], std::string("text\0with nul", 13)},
        {Op::Delete, "gone", {}},
        {Op::DeleteAll, {}, {}},
        {Op::Set, "", std::string()},
    };
    std::string bytes;
    // Encode appends, so the buffer ends up holding the records back to back, as a log does.
    for (const Change& change : changes) store_log::Encode(change, bytes);
    std::string flipped = bytes;
    // A single bit is changed and the length stays the same, so only a check of the record's
    // content can notice it.
    flipped[flipped.size() - 6] ^= 0x20;  // inside the last record
    struct Case {
        const char* Name;
        std::string Bytes;
        // How many records must still be read. Damage at the end costs the last record at most: 5
        // of the 6 when it is cut or altered, all 6 when the garbage merely follows.
        size_t Whole;
        // True when bytes are left over that do not form a record. An empty log is whole, not
        // torn.
        bool Torn;
    } cases[] = {
        {"whole", bytes, changes.size(), false},
        {"empty", "", 0, false},
        {"cut short", bytes.substr(0, bytes.size() - 3), changes.size() - 1, true},
        {"bit flipped", flipped, changes.size() - 1, true},
        {"garbage after", bytes + "not a record at all", changes.size(), true},
    };
    for (const Case& c : cases) {
        store_log::ReadResult read = store_log::Decode(c.Bytes);
        // An ASSERT because the loop below indexes up to this count.
        ASSERT_EQ(read.Changes.size(), c.Whole) << c.Name;
        EXPECT_EQ(read.Torn, c.Torn) << c.Name;
        for (size_t i = 0; i < c.Whole; ++i) {
            EXPECT_EQ(read.Changes[i].Kind, changes[i].Kind) << c.Name << " " << i;
            EXPECT_EQ(read.Changes[i].Key, changes[i].Key) << c.Name << " " << i;
            // Only a Set carries a value; for the deletions there is nothing to compare.
            if (changes[i].Kind == Op::Set) {
                EXPECT_EQ(read.Changes[i].Value, changes[i].Value) << c.Name << " " << i;
            }
        }
    }
}

// A killed run leaves its last changes in the log: the next start plays them over the file's
// values in order, writes the result into the file and removes the log.
TEST(SqliteKeyValueStore, ChangesLeftInTheWriteLogAreReplayedIntoTheFile) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build keeps no write log: each write commits itself";
#endif
    TempFolder folder;
    fs::path file = folder / kKeyValueStoreFileName;
    {
        // Builds the file the log will be applied to, with one key to keep, one to delete and one
        // to overwrite.
        auto store = OpenKeyValueStore(file);
        store->SetInt("kept", 1);
        store->SetInt("deleted", 2);
        store->SetString("overwritten", "old");
    }
    ASSERT_FALSE(fs::exists(store_log::PathFor(file))) << "a clean close leaves no log";
    using store_log::Op;
    // A log written by hand in place of a killed run. "overwritten" is set twice, so reading "new"
    // shows that the records are applied in order and the later one wins. CurLevel exists only in
    // the log.
    std::string bytes;
    store_log::Encode({Op::Set, "overwritten", std::string("first")}, bytes);
    store_log::Encode({Op::Delete, "deleted", {}}, bytes);
    store_log::Encode({Op::Set, "overwritten", std::string("new")}, bytes);
    store_log::Encode({Op::Set, "CurLevel", 9}, bytes);
    // The tail stands for a record cut off by the kill. The four whole records before it must
    // still count.
    WriteFile(store_log::PathFor(file), bytes + "\x01torn");
    {
        auto store = OpenKeyValueStore(file);
        EXPECT_EQ(store->GetInt("kept"), 1);
        // The delete in the log has to beat the value stored in the file.
        EXPECT_FALSE(store->HasKey("deleted"));
        EXPECT_EQ(store->GetString("overwritten"), "new");
        EXPECT_EQ(store->GetInt("CurLevel"), 9);
    }
    EXPECT_FALSE(fs::exists(store_log::PathFor(file)));
    // The file itself holds them now, for any reader.
    sqlite3* db = nullptr;
    // Read without the store, because the store would give the right answer even if it only kept
    // the replayed values in memory.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'CurLevel'", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 9);
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Two copies of the game on one store: the second cannot take the first one's log, so it commits
// each write itself, and neither loses the other's values.
TEST(SqliteKeyValueStore, ASecondOpenStoreCommitsWithoutTheFirstOnesLog) {
    TempFolder folder;
    fs::path file = folder / kKeyValueStoreFileName;
    {
        auto first = OpenKeyValueStore(file);
        // Opened while the first is still in use, which is the whole point; both stay open until
        // the end of the scope.
        auto second = OpenKeyValueStore(file);
        EXPECT_TRUE(first->SetInt("first", 1));
        EXPECT_TRUE(second->SetInt("second", 2));
    }
    auto store = OpenKeyValueStore(file);
    // Checked only after both have closed, so a close that wrote back an old copy of the table
    // would be caught here.
    EXPECT_EQ(store->GetInt("first"), 1);
    EXPECT_EQ(store->GetInt("second"), 2);
}

TEST(SqliteKeyValueStore, DeleteAllSurvivesReopening) {
    TempFolder folder;
    fs::path file = folder / kKeyValueStoreFileName;
    // Each returned store is a temporary that dies at the semicolon, so every line here is a full
    // round of open, change and close.
    OpenKeyValueStore(file)->SetInt("a", 1);
    OpenKeyValueStore(file)->DeleteAll();
    EXPECT_FALSE(OpenKeyValueStore(file)->HasKey("a"));
}

TEST(SqliteKeyValueStore, ReadsTypesFromStorageClassesAndSkipsUnknownOnes) {
    TempFolder folder;
    fs::path file = folder / kKeyValueStoreFileName;
    // The value column has no declared type, so SQLite keeps each value in the class it was
    // written in: 3.0 stays a real and is read back as a float. Declared as INT, the column would
    // turn it into an integer.
    RunSql(file,
           "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
           "INSERT INTO kv VALUES('i', 5), ('f', 3.0), ('s', 'x'), ('blob', x'00ff'),"
           " ('huge', 9000000000);");
    LogCapture log;
    auto store = OpenKeyValueStore(file);
    EXPECT_EQ(store->GetInt("i"), 5);
    EXPECT_EQ(store->GetFloat("f"), 3.0f);
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetString("s"), "x");
    EXPECT_FALSE(store->HasKey("blob"));
    // Cut to 32 bits, 9000000000 would read as 410065408, a believable but wrong number, so the
    // key is treated as absent.
    EXPECT_FALSE(store->HasKey("huge"));  // outside int range: not silently wrapped
    EXPECT_TRUE(log.Contains("key \"blob\" holds a value of no known type"));
    EXPECT_TRUE(log.Contains("key \"huge\" holds the integer 9000000000, out of range"));
    // Rows that cannot be read cost only themselves; the rest of the store stays in use and on
    // disk.
    EXPECT_TRUE(store->IsDurable());
}

TEST(SqliteKeyValueStore, EmptyFileIsANewStoreNotACorruptOneAndSaysSo) {
    TempFolder folder;
    fs::path file = folder / kKeyValueStoreFileName;
    // To SQLite a file of zero bytes is a valid new database, so nothing would fail on its own.
    // The warning is the only sign that settings may have been lost.
    WriteFile(file, "");
    LogCapture log;
    auto store = OpenKeyValueStore(file);
    EXPECT_TRUE(store->SetInt("a", 1));
    // Exactly one line, and a warning rather than an error; the ASSERT also guards the index
    // below.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains("is empty (0 bytes)"));
    EXPECT_FALSE(fs::exists(folder / (std::string(kKeyValueStoreFileName) + ".corrupt-1")));
}

// ---- Unusable files ---------------------------------------------------------------------------

std::string ValidStoreBytes(const TempFolder& folder) {
    // A name of its own, so that the file under test is not touched while sample bytes are being
    // made.
    fs::path scratch = folder / "scratch.sqlite3";
    {
        auto store = OpenKeyValueStore(scratch);
        // 200 values of 100 bytes come to some 20000 bytes, enough to spread over several pages
        // and to leave something worth cutting.
        for (int i = 0; i < 200; ++i)
            store->SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    // Read after the scope has closed the store, when its changes are in the main file.
    return ReadFile(scratch);
}

// One way a store file can be unusable. Make puts it at the given path, and may use the folder for
// scratch files.
struct BadFile {
    const char* Name;
    std::function<void(const TempFolder& folder, const fs::path& file)> Make;
};

// Empty because each case needs only its parameter; the test makes its own folder.
class UnusableStoreFile : public testing::TestWithParam<BadFile> {};

TEST_P(UnusableStoreFile, IsMovedAsideWithAnErrorAndAFreshStoreWorks) {
    TempFolder folder;
    fs::path file = folder / kKeyValueStoreFileName;
    GetParam().Make(folder, file);
    bool wasFolder = fs::is_directory(file);
    // Kept from before the store opens the file, to prove later that the copy set aside is the
    // same byte for byte. A folder has no bytes to read.
    std::string before = wasFolder ? std::string() : ReadFile(file);
    fs::path aside = folder / (std::string(kKeyValueStoreFileName) + ".corrupt-1");

    LogCapture log;
    {
        // The scope closes the fresh store, so the last check of the test reads CurLevel from
        // disk.
        auto store = OpenKeyValueStore(file);
        EXPECT_TRUE(store->IsDurable());
        EXPECT_TRUE(store->SetInt("CurLevel", 4));
    }
    bool named = false;
    for (const LogLine& line : log.Lines()) {
        // One and the same error line has to give both paths; two lines with one path each would
        // not do.
        named = named || (line.Level == LogLevel::Error &&
                          line.Text.find(file.string()) != std::string::npos &&
                          line.Text.find(aside.string()) != std::string::npos);
    }
    EXPECT_TRUE(named) << "expected an error naming the file and where it went";
    // Stops the test here if nothing was moved, since the bytes are read next.
    ASSERT_TRUE(fs::exists(aside));
    if (!wasFolder) {
        EXPECT_EQ(ReadFile(aside), before);  // moved, not rewritten
    }
    // The default is 1, so 4 can only come from the fresh file that took the old one's place.
    EXPECT_EQ(OpenKeyValueStore(file)->GetInt("CurLevel", 1), 4);
}

INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, UnusableStoreFile,
    testing::Values(BadFile{"TextFile",
                            [](const TempFolder&, const fs::path& file) {
                                fs::copy_file(
                                    fs::path(AHA_TEST_FIXTURES) / "platform" / "not_a_store.txt",
                                    file);
                            }},
                    BadFile{"SqliteHeaderThenGarbage",
                            [](const TempFolder&, const fs::path& file) {
                                // The length is given because the 16-byte header ends in a NUL,
                                // which a plain C string would drop. With the header right, the
                                // file passes a check of its first bytes and fails only when the
                                // pages are read.
                                std::string bytes("SQLite format 3\0", 16);
                                // A fixed pattern (0, 131, 6, 137 and so on) instead of random
                                // bytes, so each run sees the same file.
                                for (int i = 0; i < 4096; ++i)
                                    bytes += static_cast<char>((i * 131) & 0xff);
                                WriteFile(file, bytes);
                            }},
                    BadFile{"TruncatedStore",
                            [](const TempFolder& folder, const fs::path& file) {
                                std::string bytes = ValidStoreBytes(folder);
                                // Makes sure that half the file is still more than 4096 bytes, so
                                // the cut leaves a good beginning and loses later pages.
                                ASSERT_GT(bytes.size(), 8192u);
                                // The extra 100 bytes keep the cut off a page boundary, so the
                                // last page left is incomplete.
                                WriteFile(file, bytes.substr(0, bytes.size() / 2 + 100));
                            }},
                    BadFile{"OtherProgramsDatabase",
                            [](const TempFolder&, const fs::path& file) {
                                // A sound database that simply is not a settings store: opening it
                                // succeeds, and only the missing kv table gives it away.
                                RunSql(file,
                                       "CREATE TABLE scores(name TEXT, points INT);"
                                       "INSERT INTO scores VALUES('ann', 3);");
                            }},
                    BadFile{"SettingsTableOfAnotherShape",
                            [](const TempFolder&, const fs::path& file) {
                                // Here the table name matches and the columns do not, so looking
                                // for the name alone is not enough.
                                RunSql(file, "CREATE TABLE kv(k TEXT, v TEXT, extra INT);");
                            }}),
    [](const testing::TestParamInfo<BadFile>& p) { return std::string(p.param.Name); });

TEST(SqliteKeyValueStore, EarlierMovedAsideCopiesAreKept) {
    TempFolder folder;
    fs::path file = folder / kKeyValueStoreFileName;
    fs::path first = folder / (std::string(kKeyValueStoreFileName) + ".corrupt-1");
    // Occupies the first free name, as if an earlier start had already set a file aside.
    WriteFile(first, "older garbage");
    WriteFile(file, "new garbage");
    // The returned store is dropped at once; opening alone does the moving.
    OpenKeyValueStore(file);
    EXPECT_EQ(ReadFile(first), "older garbage");
    EXPECT_EQ(ReadFile(folder / (std::string(kKeyValueStoreFileName) + ".corrupt-2")),
              "new garbage");
}

// A journal left beside a broken file would be replayed into the fresh store; it must go with it.
TEST(SqliteKeyValueStore, CompanionFilesAreMovedAsideTogether) {
    TempFolder folder;
    fs::path file = folder / kKeyValueStoreFileName;
    WriteFile(file, "garbage");
    // SQLite finds these files by name, the database's path plus a suffix, whichever database is
    // there at the time.
    WriteFile(folder / (std::string(kKeyValueStoreFileName) + "-wal"), "stale wal");
    WriteFile(folder / (std::string(kKeyValueStoreFileName) + "-journal"), "stale journal");
    auto store = OpenKeyValueStore(file);
    EXPECT_TRUE(store->SetInt("a", 1));
    std::string aside = (folder / kKeyValueStoreFileName).string() + ".corrupt-1";
    // The suffix stays at the end, after ".corrupt-1", so the files set aside still belong
    // together by SQLite's naming.
    EXPECT_EQ(ReadFile(aside + "-wal"), "stale wal");
    EXPECT_EQ(ReadFile(aside + "-journal"), "stale journal");
}

TEST(SqliteKeyValueStore, ReadOnlyFileIsLeftAloneAndItsValuesPlayOnInMemory) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only files (the store damage tests cover it on a "
                        "read-only mount)";
    TempFolder folder;
    fs::path file = folder / kKeyValueStoreFileName;
    // Made while the file can still be written, so there is a value to find once it is read-only.
    OpenKeyValueStore(file)->SetInt("CurLevel", 9);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    LogCapture log;
    auto store = OpenKeyValueStore(file);
    EXPECT_EQ(store->GetInt("CurLevel"), 9);
    EXPECT_FALSE(store->IsDurable());
    // False tells the caller that the value was not stored, but it can be read for the rest of the
    // run.
    EXPECT_FALSE(store->SetInt("CurTopLevel", 10));
    EXPECT_EQ(store->GetInt("CurTopLevel"), 10);
    EXPECT_TRUE(log.Contains("read-only"));
    // A file that cannot be written is not a damaged one, and moving it away would hide good
    // settings.
    EXPECT_FALSE(fs::exists(folder / (std::string(kKeyValueStoreFileName) + ".corrupt-1")));
    // Write access is given back so that the last open can show the file was left in place and
    // intact.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(OpenKeyValueStore(file)->GetInt("CurLevel"), 9) << "tried again at the next start";
}

TEST(SqliteKeyValueStore, FolderThatCannotBeMadeGivesAMemoryStore) {
    TempFolder folder;
    WriteFile(folder / "plain-file", "x");
    // A plain file stands where a parent folder is needed, so "sub" cannot be created, whoever
    // runs the test.
    fs::path file = folder / "plain-file" / "sub" / kKeyValueStoreFileName;
    LogCapture log;
    auto store = OpenKeyValueStore(file);
    EXPECT_FALSE(store->IsDurable());
    // Unlike the read-only case above, the write reports success here, so IsDurable is what tells
    // the caller that nothing will last.
    EXPECT_TRUE(store->SetInt("CurLevel", 3));
    EXPECT_EQ(store->GetInt("CurLevel"), 3);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].Text.find(file.string()), std::string::npos);
}

TEST(SqliteKeyValueStore, SettingsStoreLivesInTheDataFolderOrElseInMemory) {
    TempFolder folder;
    auto store = OpenSettingsStore(folder.Path());
    EXPECT_TRUE(store->IsDurable());
    EXPECT_TRUE(fs::exists(folder / kKeyValueStoreFileName));

    LogCapture log;
    // No folder is a valid input, not a failure: the caller still gets a working store, only one
    // that is not durable.
    EXPECT_FALSE(OpenSettingsStore(std::nullopt)->IsDurable());
    EXPECT_TRUE(log.Contains("no user data folder"));
}

}  // namespace
}  // namespace aha
