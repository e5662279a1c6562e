// The settings store survives its process being killed mid-stream: every write that a setter
// acknowledged is on disk. The writer is a separate program (aha_store_writer) so the kill hits a
// real process with the database open and writes in flight.

#include "engine/platform/key_value_store.h"
#include "tests/engine/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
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
    if (::pipe(fds) != 0)
        return {};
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
        ASSERT_EQ(store.GetInt(prefix + "int/" + n, -1), i) << prefix << n;
        ASSERT_EQ(store.GetString(prefix + "text/" + n),
                  "value " + n + " with 'quotes'; DROP TABLE kv");
        ASSERT_EQ(store.GetFloat(prefix + "float/" + n), static_cast<float>(i) + 0.25f);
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

}  // namespace
}  // namespace aha
