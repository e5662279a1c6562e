#pragma once
// The embedded analytics and attribution provider: one JSON object per line, appended to a file
// in the data folder and flushed per event, so a test (or a curious developer) reads exactly what
// was reported, in order:
//   {"service":"analytics","name":"vexo_start_level_1","params":{},"time":"2026-12-23T10:00:00.000Z"}

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/analytics.h"

namespace aha::services {

struct LoggedEvent {
    std::string Service;  // "analytics" or "attribution"
    std::string Name;
    std::map<std::string, std::string> Params;  // integers as decimal text
};

class EventLog {
public:
    // An empty path keeps the events in memory only. `clock` gives the time stamp text; the
    // default is the UTC wall clock.
    explicit EventLog(std::string path, std::function<std::string()> clock = {});
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void Append(const std::string& service, const std::string& name, const std::string& paramsJson);
    const std::string& Path() const { return path; }
    // Also hands every line (without its newline) to `echo` after it is written: the web build
    // shows events in the browser console and flushes them to the page's storage.
    void SetEcho(std::function<void(const std::string& line)> fn) { echo = std::move(fn); }

    // Reads a log file back (tests, tools). Malformed lines are skipped with an error line.
    static std::vector<LoggedEvent> ReadFile(const std::string& path);

private:
    std::string path;
    std::function<std::string()> clock;
    std::FILE* file = nullptr;
    std::mutex mutex;
    std::function<void(const std::string&)> echo;
};

class EventLogAnalytics final : public Analytics {
public:
    explicit EventLogAnalytics(std::shared_ptr<EventLog> log) : sink(std::move(log)) {}
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::string& param,
                  const std::string& value) override;
    void LogEvent(const std::string& name, const std::string& param, int64_t value) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& params) override;

private:
    std::shared_ptr<EventLog> sink;
};

class EventLogAttribution final : public Attribution {
public:
    explicit EventLogAttribution(std::shared_ptr<EventLog> log) : sink(std::move(log)) {}
    void SendEvent(const std::string& name,
                   const std::map<std::string, std::string>& values) override;

private:
    std::shared_ptr<EventLog> sink;
};

std::string UtcTimestamp();

}  // namespace aha::services
