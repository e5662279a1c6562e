/*
 * Puts events into the log through the analytics and attribution front ends, or directly through
 * Append, and reads them back from the file to compare. Both file-based tests pass a callback that
 * returns a fixed string, and keep their file in a temp directory named after the process id, so
 * parallel runs do not share one. The echo callback is held to the same standard as the file: same
 * lines, same order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/services/event_log.h"

namespace aha::services {
namespace {

TEST(EventLog, EachEventIsOneFlushedLineInOrder) {
    auto dir =
        std::filesystem::temp_directory_path() / ("aha-events-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "events.jsonl").string();
    auto log = std::make_shared<EventLog>(path, [] { return std::string("T"); });
    EventLogAnalytics analytics(log);
    EventLogAttribution attribution(log);
    analytics.LogEvent("vexo_start_level_1");
    analytics.LogEvent("ad_shown", "placement", "hint");
    // 1234567890123 does not fit in 32 bits, so the comparison below also shows that the number is
    // not narrowed on its way to decimal text.
    analytics.LogEvent("revenue", "micros", int64_t{1234567890123});
    attribution.SendEvent("milestone", {{"level", "10"}});

    // Read while the writer is still open: flushed per event.
    auto events = EventLog::ReadFile(path);
    // ASSERT rather than EXPECT, because the lines below index up to events[3].
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].Name, "vexo_start_level_1");
    EXPECT_TRUE(events[0].Params.empty());
    EXPECT_EQ(events[1].Params.at("placement"), "hint");
    EXPECT_EQ(events[2].Params.at("micros"), "1234567890123");
    EXPECT_EQ(events[3].Service, "attribution");
    EXPECT_EQ(events[3].Params.at("level"), "10");
    std::filesystem::remove_all(dir);
}

TEST(EventLog, TheEchoSeesEachLineAsWrittenAlsoWithoutAFile) {
    auto dir =
        std::filesystem::temp_directory_path() / ("aha-events-echo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "events.jsonl").string();
    std::vector<std::string> echoed;
    {
        // The inner scope destroys the log before the file is read back, so its writer is finished
        // by then.
        EventLog log(path, [] { return std::string("T"); });
        log.SetEcho([&](const std::string& line) { echoed.push_back(line); });
        log.Append("analytics", "vexo_win_level_1", "{}");
        log.Append("attribution", "milestone", R"({"level":"10"})");
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(echoed, lines) << "the console shows exactly the stored lines";
    ASSERT_EQ(echoed.size(), 2u);
    EXPECT_NE(echoed[1].find("\"milestone\""), std::string::npos);
    std::filesystem::remove_all(dir);

    EventLog memoryOnly("");
    int seen = 0;
    memoryOnly.SetEcho([&](const std::string&) { ++seen; });
    memoryOnly.Append("analytics", "start", "{}");
    EXPECT_EQ(seen, 1) << "a log without a file still shows its events";
}

}  // namespace
}  // namespace aha::services
