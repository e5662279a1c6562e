#pragma once
// The embedded remote-configuration provider: an HTTP(S) GET of a JSON object of key/value pairs
// (`{"inter_capping_seconds": 45, "alternate_levels": "true"}`) from a configured URL, with
// libcurl on a worker thread. Activated values are persisted to a file in the data folder and
// come back on the next start, as a phone keeps its last activated configuration.
//
// With no URL the dependency check still reports Available and every fetch fails at once, so the
// game plays on its defaults.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/services/http_transport.h"
#include "engine/services/remote_config.h"

namespace aha::services {

struct HttpRemoteConfigDef {
    std::string Url;          // http://, https:// or file://; empty: no remote
    std::string PersistFile;  // where activated values are kept; empty: not kept
    long TimeoutMs = 30000;   // the whole request
    long ConnectTimeoutMs = 10000;
};

class HttpRemoteConfig final : public RemoteConfig {
public:
    // `queue` must outlive this object; continuations are posted to it.
    HttpRemoteConfig(MainThreadQueue& queue, HttpRemoteConfigDef def);
    // Cancels a fetch in flight and waits for its worker; no continuation runs afterwards.
    ~HttpRemoteConfig() override;

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(std::map<std::string, DefaultValue> defaults,
                     std::function<void()> done) override;
    void Fetch(double cacheExpirationSeconds, std::function<void()> done) override;
    void Activate(std::function<void(bool)> done) override;
    FetchInfo Info() const override;
    ConfigValue GetValue(const std::string& key) const override;

private:
    struct Shared;  // what the worker and the main thread both touch
    void Post(std::function<void()> fn);
    void LoadPersisted();
    void SavePersisted() const;

    MainThreadQueue& queue;
    HttpRemoteConfigDef def;
    std::shared_ptr<Shared> shared;
    std::unique_ptr<HttpTransport> transport;  // made at the first fetch
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> active;
};

// Parses a remote document. Returns false (and a message) when it is not a JSON object; values
// that are strings keep their text, numbers and booleans their JSON text, others their JSON dump.
bool ParseRemoteDocument(const std::string& body, std::map<std::string, std::string>& out,
                         std::string& error);

}  // namespace aha::services
