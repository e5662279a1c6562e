#pragma once
// Analytics and attribution: the two event sinks the game reports to.
//
// Analytics logs named events with no parameter, one text or 64-bit integer parameter, or a list
// of named parameters whose values are texts or 64-bit integers; attribution sends named events
// with a map of text values. Both are fire-and-forget: a provider that cannot deliver logs the
// problem and drops the event, the game never waits.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace aha::services {

struct AnalyticsParameter {
    std::string Name;
    std::variant<std::string, int64_t> Value;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::string& param,
                          const std::string& value) = 0;
    virtual void LogEvent(const std::string& name, const std::string& param, int64_t value) = 0;
    virtual void LogEvent(const std::string& name,
                          const std::vector<AnalyticsParameter>& params) = 0;
};

class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void SendEvent(const std::string& name,
                           const std::map<std::string, std::string>& values) = 0;
};

}  // namespace aha::services
