#pragma once
// Engine log: leveled text lines on stderr and in any attached sink.
//
// Every line goes to stderr (unless muted) and to each registered sink. Tests attach a LogCapture
// to assert that a line was written. Safe to call from any thread: worker threads of services log
// too, and lines from one call are never interleaved.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace aha {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel Level = LogLevel::Info;
    std::string Text;
};

namespace log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Lines below this level are not printed to stderr (sinks still see every line).
void SetStderrLevel(LogLevel level);
// Turns stderr output off entirely (benchmarks, noisy tests); sinks still see every line.
void SetStderrEnabled(bool enabled);

using SinkId = int;
SinkId AddSink(std::function<void(const LogLine&)> sink);
void RemoveSink(SinkId id);
}  // namespace log

// Records every line written while it lives. Not copyable; remove order does not matter.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // True when some line of the given level (any level when omitted) equals `text` exactly.
    bool Has(std::string_view text) const;
    bool Has(LogLevel level, std::string_view text) const;
    // True when some line contains `fragment`.
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
    log::SinkId sink = 0;
};

}  // namespace aha
