/*
 * Turns analytics and attribution calls into JSON lines appended to one file, and reads such a
 * file back into events. The LogEvent overloads and SendEvent serialise their parameters to JSON
 * text and pass it to Append, which parses it, adds the service, name and time, and writes the
 * line. The mutex covers the write and the echo, so lines from several threads don't interleave.
 */
#include "engine/services/event_log.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace aha::services {

std::string UtcTimestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // Taken from the same `now` as the seconds, so both parts describe one instant: a count of
    // 1700000000123 ms leaves 123, printed as ".123".
    long ms = static_cast<long>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 print as "2026-12".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

// An empty `c` is replaced by UtcTimestamp, so Append can call `clock` without a check. With an
// empty path `file` stays null: Append then skips the write but still calls the echo.
EventLog::EventLog(std::string p, std::function<std::string()> c)
    : path(std::move(p)), clock(c ? std::move(c) : std::function<std::string()>(UtcTimestamp)) {
    if (path.empty()) return;
    file = std::fopen(path.c_str(), "a");
    if (!file) log::Error("event log: cannot open " + path + " for appending; events are dropped");
}

EventLog::~EventLog() {
    if (file) std::fclose(file);
}

void EventLog::Append(const std::string& service, const std::string& name,
                      const std::string& paramsJson) {
    nlohmann::json line = {{"service", service},
                           {"name", name},
                           {"params", nlohmann::json::parse(paramsJson, nullptr, false)},
                           {"time", clock()}};
    std::string text = line.dump() + "\n";
    std::lock_guard lock(mutex);
    // Flushing per event hands each line to the system at once, so a later crash of the process
    // doesn't lose it. A failed write is only logged, and the echo below still runs.
    if (file && (std::fputs(text.c_str(), file) < 0 || std::fflush(file) != 0)) {
        log::Error("event log: write to " + path + " failed");
    }
    // The echo runs with the mutex held, so it must not call Append on the same log: std::mutex
    // can't be locked twice by one thread.
    if (echo) echo(text.substr(0, text.size() - 1));
}

std::vector<LoggedEvent> EventLog::ReadFile(const std::string& filePath) {
    std::vector<LoggedEvent> events;
    std::ifstream in(filePath);
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("name")) {
            log::Error("event log: " + filePath + ":" + std::to_string(lineNo) +
                       " is not an event");
            continue;
        }
        LoggedEvent e;
        e.Service = j.value("service", "");
        e.Name = j.value("name", "");
        if (j.contains("params") && j["params"].is_object()) {
            for (auto it = j["params"].begin(); it != j["params"].end(); ++it) {
                // Strings lose their JSON quotes and other values keep their JSON text:
                // {"level":3,"mode":"easy"} gives "3" and "easy".
                e.Params[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
            }
        }
        events.push_back(std::move(e));
    }
    return events;
}

void EventLogAnalytics::LogEvent(const std::string& name) {
    sink->Append("analytics", name, "{}");
}

void EventLogAnalytics::LogEvent(const std::string& name, const std::string& param,
                                 const std::string& value) {
    // A braced pair whose first item is a string becomes an object, so "mode" and "easy" give
    // {"mode":"easy"}.
    sink->Append("analytics", name, nlohmann::json{{param, value}}.dump());
}

void EventLogAnalytics::LogEvent(const std::string& name, const std::string& param, int64_t value) {
    sink->Append("analytics", name, nlohmann::json{{param, value}}.dump());
}

void EventLogAnalytics::LogEvent(const std::string& name,
                                 const std::vector<AnalyticsParameter>& params) {
    // Starting from an explicit object makes an empty list log {} instead of null. If a name
    // occurs twice, the later value wins.
    nlohmann::json object = nlohmann::json::object();
    for (const AnalyticsParameter& p : params) {
        if (const auto* text = std::get_if<std::string>(&p.Value)) {
            object[p.Name] = *text;
        } else {
            object[p.Name] = std::get<int64_t>(p.Value);
        }
    }
    sink->Append("analytics", name, object.dump());
}

void EventLogAttribution::SendEvent(const std::string& name,
                                    const std::map<std::string, std::string>& values) {
    sink->Append("attribution", name, nlohmann::json(values).dump());
}

}  // namespace aha::services
