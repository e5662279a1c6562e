/*
 * Sends log lines to stderr and to registered sinks, and lets a caller record them for later
 * queries. Info, Warning and Error go through Write, which holds the one mutex of the shared
 * LogState while it prints and calls the sinks. A sink must therefore not log or add or remove
 * sinks itself, because that mutex is not recursive. LogCapture is such a sink: it appends lines
 * under its own mutex, always taken after the log's.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace aha {
namespace {

struct LogState {
    std::mutex Mutex;
    std::map<log::SinkId, std::function<void(const LogLine&)>> Sinks;
    log::SinkId NextId = 1;
    LogLevel StderrLevel = LogLevel::Info;
    bool StderrEnabled = true;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warn] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}

}  // namespace

namespace log {

void Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    LogLine line{level, std::string(text)};
    std::lock_guard lock(state.Mutex);
    // The stderr level and switch filter only the printed copy; sinks receive every line, whatever
    // its level.
    if (state.StderrEnabled && level >= state.StderrLevel) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    // The map is ordered by id and ids only grow, so sinks run in the order they were added.
    for (auto& [id, sink] : state.Sinks) sink(line);
}

void Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void SetStderrLevel(LogLevel level) {
    std::lock_guard lock(State().Mutex);
    State().StderrLevel = level;
}

void SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().Mutex);
    State().StderrEnabled = enabled;
}

SinkId AddSink(std::function<void(const LogLine&)> sink) {
    std::lock_guard lock(State().Mutex);
    SinkId id = State().NextId++;
    State().Sinks.emplace(id, std::move(sink));
    return id;
}

void RemoveSink(SinkId id) {
    std::lock_guard lock(State().Mutex);
    State().Sinks.erase(id);
}

}  // namespace log

LogCapture::LogCapture() {
    // The sink keeps a raw `this`, so the capture must stay at one address while registered.
    sink = log::AddSink([this](const LogLine& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
}

LogCapture::~LogCapture() {
    // RemoveSink waits for the log mutex, so a Write in progress finishes with this capture before
    // its members go away.
    log::RemoveSink(sink);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex);
    return lines;
}

// Takes no lock here, since Count locks the same mutex.
bool LogCapture::Has(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::Has(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex);
    for (const LogLine& line : lines) {
        if (line.Level == level && line.Text == text) return true;
    }
    return false;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex);
    for (const LogLine& line : lines) {
        if (line.Text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex);
    int count = 0;
    for (const LogLine& line : lines) count += line.Text == text ? 1 : 0;
    return count;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}

}  // namespace aha
