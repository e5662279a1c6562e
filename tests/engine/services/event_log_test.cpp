#include <gtest/gtest.h>

#include <filesystem>

#include "engine/services/event_log.h"

namespace aha::services {
namespace {

TEST(EventLog, EachEventIsOneFlushedLineInOrder) {
    auto dir = std::filesystem::temp_directory_path() / ("aha-events-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "events.jsonl").string();
    auto log = std::make_shared<EventLog>(path, [] { return std::string("T"); });
    EventLogAnalytics analytics(log);
    EventLogAttribution attribution(log);
    analytics.LogEvent("vexo_start_level_1");
    analytics.LogEvent("ad_shown", "placement", "hint");
    analytics.LogEvent("revenue", "micros", int64_t{1234567890123});
    attribution.SendEvent("milestone", {{"level", "10"}});

    // Read while the writer is still open: flushed per event.
    auto events = EventLog::ReadFile(path);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].Name, "vexo_start_level_1");
    EXPECT_TRUE(events[0].Params.empty());
    EXPECT_EQ(events[1].Params.at("placement"), "hint");
    EXPECT_EQ(events[2].Params.at("micros"), "1234567890123");
    EXPECT_EQ(events[3].Service, "attribution");
    EXPECT_EQ(events[3].Params.at("level"), "10");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace aha::services
