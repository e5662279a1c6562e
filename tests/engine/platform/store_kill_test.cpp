// The settings store survives its process being killed mid-stream: every write that a setter
// acknowledged is on disk. The writer is a separate program (aha_store_writer) so the kill hits a
// real process with the database open and writes in flight.
//
// Then the damage a phone's storage can do: a full disk at start and mid-session (a small tmpfs),
// a read-only store, another user's store, a folder in its place. In each the game goes on in
// memory, the file is left as it was, and nothing acknowledged is lost. The tmpfs cases need root
// (mount); elsewhere they skip and say why.

#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "tests/engine/platform/store_writer_keys.h"
#include "tests/engine/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace aha {
namespace {

// Starts the writer with its stdout on a pipe; returns the pid and the read end.
struct Writer {
    pid_t Pid = -1;
    FILE* Acks = nullptr;
};

Writer StartWriter(const std::filesystem::path& file, const std::string& prefix) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(AHA_STORE_WRITER, AHA_STORE_WRITER, file.c_str(), prefix.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, ::fdopen(fds[0], "r")};
}

// Checks the writes 0..last of one writer run.
void ExpectAcknowledged(const KeyValueStore& store, const std::string& prefix, int last) {
    for (int i = 0; i <= last; ++i) {
        std::string n = std::to_string(i);
        ASSERT_EQ(store.GetInt(StoreWriterKey(prefix, "int/", i), -1), i) << prefix << n;
        ASSERT_EQ(store.GetString(StoreWriterKey(prefix, "text/", i)),
                  "value " + n + " with 'quotes'; DROP TABLE kv");
        ASSERT_EQ(store.GetFloat(StoreWriterKey(prefix, "float/", i)),
                  static_cast<float>(i) + 0.25f);
    }
    // The counter is rewritten every step: it holds the last acknowledged value, or the one after
    // it if that write committed just before the kill.
    int counter = store.GetInt(prefix + "counter", -1);
    EXPECT_TRUE(counter == last || counter == last + 1) << counter << " after " << last;
}

TEST(SqliteKeyValueStore, EveryAcknowledgedWriteSurvivesSigkill) {
    constexpr int kAcksBeforeKill = 150;
    test::TempFolder folder;
    std::filesystem::path file = folder / kKeyValueStoreFileName;
    std::vector<int> lastAck;
    for (int round = 0; round < 2; ++round) {  // the second run writes into a killed store
        std::string prefix = "run" + std::to_string(round) + "/";
        Writer writer = StartWriter(file, prefix);
        ASSERT_GT(writer.Pid, 0);
        ASSERT_NE(writer.Acks, nullptr);
        int last = -1, value = 0;
        while (last + 1 < kAcksBeforeKill && std::fscanf(writer.Acks, "%d", &value) == 1)
            last = value;
        // The writer keeps going until the signal lands, so the kill falls between or inside
        // writes.
        ::kill(writer.Pid, SIGKILL);
        int status = 0;
        ::waitpid(writer.Pid, &status, 0);
        // Acknowledgements printed before the kill are still in the pipe: they count too.
        while (std::fscanf(writer.Acks, "%d", &value) == 1) last = value;
        std::fclose(writer.Acks);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
        ASSERT_GE(last + 1, kAcksBeforeKill) << "the writer acknowledged too few writes";
        lastAck.push_back(last);

        auto store = OpenKeyValueStore(file);
        ASSERT_TRUE(store->IsDurable());
        for (int r = 0; r <= round; ++r)
            ExpectAcknowledged(*store, "run" + std::to_string(r) + "/", lastAck[r]);
    }
}

// Many short runs, each killed after a different number of writes: the store opened after each
// kill holds every write acknowledged by every run before it.
TEST(SqliteKeyValueStore, ProgressSurvivesRepeatedKills) {
    constexpr int kRounds = 6;
    test::TempFolder folder;
    std::filesystem::path file = folder / kKeyValueStoreFileName;
    std::vector<int> lastAck;
    for (int round = 0; round < kRounds; ++round) {
        std::string prefix = "kill" + std::to_string(round) + "/";
        Writer writer = StartWriter(file, prefix);
        ASSERT_GT(writer.Pid, 0);
        int last = -1, value = 0;
        int wanted = 5 + round * 7;
        while (last + 1 < wanted && std::fscanf(writer.Acks, "%d", &value) == 1) last = value;
        ::kill(writer.Pid, SIGKILL);
        ::waitpid(writer.Pid, nullptr, 0);
        while (std::fscanf(writer.Acks, "%d", &value) == 1) last = value;
        std::fclose(writer.Acks);
        lastAck.push_back(last);
    }
    auto store = OpenKeyValueStore(file);
    ASSERT_TRUE(store->IsDurable());
    for (int r = 0; r < kRounds; ++r)
        ExpectAcknowledged(*store, "kill" + std::to_string(r) + "/", lastAck[r]);
}

// ---- damaged storage ----------------------------------------------------------------------------

namespace fs = std::filesystem;

// A small tmpfs mounted on a fresh folder, unmounted and removed afterwards.
class SmallDisk {
public:
    SmallDisk() {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() / ("aha-disk-" + std::string(info ? info->name() : "x") +
                                            "-" + std::to_string(::getpid()));
        fs::create_directories(path);
        if (::geteuid() != 0) {
            why = "mounting a small tmpfs needs root";
        } else if (::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=512k") != 0) {
            why = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
        } else {
            mounted = true;
        }
    }
    ~SmallDisk() {
        if (mounted) ::umount2(path.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted; }
    const std::string& WhyNot() const { return why; }
    fs::path operator/(const std::string& name) const { return path / name; }

    // Takes every free byte with a filler file; Free() gives them back.
    void Fill() {
        std::FILE* f = std::fopen((path / "filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        static const char block[4096] = {};
        while (std::fwrite(block, 1, sizeof block, f) == sizeof block && std::fflush(f) == 0) {
        }
        std::fclose(f);
        // Small writes still fit in the last partial block; take those too.
        f = std::fopen((path / "filler2").c_str(), "wb");
        if (f) {
            while (std::fputc(0, f) != EOF && std::fflush(f) == 0) {
            }
            std::fclose(f);
        }
    }
    void Free() {
        fs::remove(path / "filler");
        fs::remove(path / "filler2");
    }
    bool Remount(bool readOnly) {
        return ::mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0),
                       "size=512k") == 0;
    }

private:
    fs::path path;
    bool mounted = false;
    std::string why;
};

#define AHA_NEED_DISK(disk) \
    if (!(disk).Mounted()) GTEST_SKIP() << (disk).WhyNot() << "; this damage case is not tried"

int ErrorLines(const LogCapture& log) {
    int n = 0;
    for (const LogLine& line : log.Lines()) n += line.Level == LogLevel::Error ? 1 : 0;
    return n;
}

bool NoCopyAside(const fs::path& file) {
    return !fs::exists(file.string() + ".corrupt-1");
}

TEST(StoreDamage, AFullDiskMidSessionLosesNoValueOnceThereIsRoomAgain) {
    SmallDisk disk;
    AHA_NEED_DISK(disk);
    fs::path file = disk / kKeyValueStoreFileName;
    {
        auto store = OpenKeyValueStore(file);
        ASSERT_TRUE(store->IsDurable());
        ASSERT_TRUE(store->SetInt("CurLevel", 3));
        disk.Fill();
        LogCapture log;
        // Values big enough to need new pages, so the full disk really refuses them.
        std::string big(8192, 'x');
        EXPECT_FALSE(store->SetString("Big1", big));
        EXPECT_FALSE(store->SetInt("CurLevel", 4));
        EXPECT_EQ(store->GetInt("CurLevel"), 4) << "readable while it waits for the disk";
        EXPECT_EQ(ErrorLines(log), 1) << "one line for the spell, not one per write";
        EXPECT_TRUE(log.Contains("written again at the next write, pause or quit"));
        disk.Free();
        EXPECT_TRUE(store->SetInt("CurTopLevel", 5))
            << "the next write takes the pending ones along";
        disk.Fill();
        EXPECT_FALSE(store->SetString("Big2", big));
        disk.Free();
        EXPECT_TRUE(store->Save()) << "what pause and quit call";
    }
    auto reopened = OpenKeyValueStore(file);
    EXPECT_EQ(reopened->GetInt("CurLevel"), 4);
    EXPECT_EQ(reopened->GetInt("CurTopLevel"), 5);
    EXPECT_EQ(reopened->GetString("Big1").size(), 8192u);
    EXPECT_EQ(reopened->GetString("Big2").size(), 8192u);
}

TEST(StoreDamage, AFullDiskAtStartPlaysInMemoryAndKeepsTheFile) {
    SmallDisk disk;
    AHA_NEED_DISK(disk);
    fs::path file = disk / kKeyValueStoreFileName;
    OpenKeyValueStore(file)->SetInt("CurLevel", 7);
    disk.Fill();
    {
        LogCapture log;
        auto store = OpenKeyValueStore(file);
        EXPECT_EQ(store->GetInt("CurLevel", 1), 7) << "read even though nothing can be written";
        store->SetInt("CurLevel", 8);
        EXPECT_TRUE(NoCopyAside(file));
    }
    {
        // A first start on a full disk: no file can be made.
        auto fresh = OpenKeyValueStore(disk / "new" / kKeyValueStoreFileName);
        EXPECT_FALSE(fresh->IsDurable());
        EXPECT_TRUE(fresh->SetInt("CurLevel", 2) || !fresh->IsDurable());
        EXPECT_EQ(fresh->GetInt("CurLevel"), 2);
    }
    disk.Free();
    auto later = OpenKeyValueStore(file);
    EXPECT_TRUE(later->IsDurable());
    EXPECT_GE(later->GetInt("CurLevel"), 7);
}

TEST(StoreDamage, AReadOnlyStoreIsReadAndLeftAlone) {
    SmallDisk disk;
    AHA_NEED_DISK(disk);
    fs::path file = disk / kKeyValueStoreFileName;
    OpenKeyValueStore(file)->SetInt("CurLevel", 6);
    ASSERT_TRUE(disk.Remount(true));
    {
        LogCapture log;
        auto store = OpenKeyValueStore(file);
        EXPECT_EQ(store->GetInt("CurLevel"), 6);
        EXPECT_FALSE(store->IsDurable());
        EXPECT_FALSE(store->SetInt("CurLevel", 7));
        EXPECT_EQ(store->GetInt("CurLevel"), 7);
        EXPECT_EQ(ErrorLines(log), 1);
    }
    ASSERT_TRUE(disk.Remount(false));
    EXPECT_TRUE(NoCopyAside(file));
    EXPECT_EQ(OpenKeyValueStore(file)->GetInt("CurLevel"), 6) << "tried again at the next start";
}

// Exit codes of the child that opens another user's store: 0 when it behaved.
int OpenAsAnotherUser(const fs::path& file) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        auto store = OpenKeyValueStore(file);
        if (store->IsDurable()) ::_exit(11);
        if (store->SetInt("CurLevel", 1)) ::_exit(12);
        ::_exit(store->GetInt("CurLevel") == 1 ? 0 : 13);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(StoreDamage, AnotherUsersStoreIsNotMovedAsideAndIsReadAgainByItsOwner) {
    test::TempFolder folder;
    fs::path file = folder / kKeyValueStoreFileName;
    OpenKeyValueStore(file)->SetInt("CurLevel", 9);
    // The child cannot read it: as root it becomes "nobody"; otherwise the file is closed to all.
    fs::permissions(folder.Path(), fs::perms::all);
    fs::permissions(
        file, ::geteuid() == 0 ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
    std::string before = test::ReadFile(file);
    EXPECT_EQ(OpenAsAnotherUser(file), 0);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(NoCopyAside(file));
    EXPECT_EQ(OpenKeyValueStore(file)->GetInt("CurLevel"), 9);
}

TEST(StoreDamage, AFolderInThePlaceOfTheStoreIsLeftAlone) {
    test::TempFolder folder;
    fs::path file = folder / kKeyValueStoreFileName;
    fs::create_directory(file);
    test::WriteFile(file / "keep", "mine");
    LogCapture log;
    auto store = OpenKeyValueStore(file);
    EXPECT_FALSE(store->IsDurable());
    EXPECT_FALSE(store->SetInt("CurLevel", 2));
    EXPECT_EQ(store->GetInt("CurLevel"), 2);
    EXPECT_EQ(ErrorLines(log), 1);
    EXPECT_TRUE(log.Contains(file.string()));
    EXPECT_EQ(test::ReadFile(file / "keep"), "mine");
    EXPECT_TRUE(NoCopyAside(file));
}

}  // namespace
}  // namespace aha
