#pragma once
// Remote configuration: in-app defaults, fetched values and activated values, kept apart.
//
// Every asynchronous call takes a continuation that runs on the main thread (posted to the
// World's MainThreadQueue), never on the worker that did the work. A fetch does not change what
// GetValue returns; Activate does. Values are text; the converters parse it and report failure
// instead of throwing, so a malformed remote value can never take a continuation chain down.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace aha::services {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

enum class FetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
enum class ValueSource { Static, Remote, Default };

struct FetchInfo {
    FetchStatus LastFetchStatus = FetchStatus::NoFetchYet;
    FetchFailureReason LastFailureReason = FetchFailureReason::Invalid;  // Invalid: no failure
    std::string LastError;  // what went wrong, for the log
};

struct ConfigValue {
    std::string Text;
    ValueSource Source = ValueSource::Static;

    // true for 1|true|t|yes|y|on, false for 0|false|f|no|n|off or empty (case-insensitive);
    // anything else has no boolean reading.
    std::optional<bool> AsBool() const;
    // Invariant-culture decimal ("3.5", "-2", "1e3"); no trailing garbage.
    std::optional<double> AsDouble() const;
    // Whole numbers only: "3.5" has no integer reading.
    std::optional<long long> AsLong() const;
};

// A default as the game hands it over: the value's text form is what GetValue returns.
struct DefaultValue {
    std::string Text;
    static DefaultValue Of(double v);
    static DefaultValue Of(bool v);
    static DefaultValue Of(std::string v) { return {std::move(v)}; }
};

class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetDefaults(std::map<std::string, DefaultValue> defaults,
                             std::function<void()> done) = 0;
    // cacheExpirationSeconds 0 always goes to the network.
    virtual void Fetch(double cacheExpirationSeconds, std::function<void()> done) = 0;
    // Makes the last fetched values visible; reports whether anything new was activated.
    virtual void Activate(std::function<void(bool activated)> done) = 0;
    virtual FetchInfo Info() const = 0;
    // Activated value, else default, else an empty Static value.
    virtual ConfigValue GetValue(const std::string& key) const = 0;
};

}  // namespace aha::services
