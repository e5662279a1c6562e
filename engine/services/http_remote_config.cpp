/*
 * Fetches a JSON key/value document and serves its values, falling back to defaults. Data moves in
 * stages: Fetch parses the answer into `Fetched`, Activate copies that to `active` and saves it,
 * and GetValue looks in `active` before `defaults`, so fetched values stay invisible until
 * Activate. The constructor fills `active` from the file saved earlier. Completion callbacks go
 * through the main-thread queue and are dropped once the owner is gone.
 */
#include "engine/services/http_remote_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/json_nesting.h"
#include "engine/core/log.h"

namespace aha::services {

// Held through shared_ptr by the owner and by posted continuations, so a late one can still read
// Alive after the owner is destroyed. Mutex guards Info, Fetched and HasFetched; Alive is atomic
// and is read without it.
struct HttpRemoteConfig::Shared {
    std::mutex Mutex;
    FetchInfo Info;
    std::map<std::string, std::string> Fetched;
    bool HasFetched = false;
    std::atomic<bool> Alive{true};  // false once the owner is gone: drop late continuations
};

// `out` is cleared only after all checks have passed, so a rejected document leaves it untouched
// and sets `error`.
bool ParseRemoteDocument(const std::string& body, std::map<std::string, std::string>& out,
                         std::string& error) {
    // A key/value document is one level deep; the limit only keeps a hostile reply (arrays
    // nested 100,000 deep) from overflowing the stack when a value is re-serialised below.
    if (JsonNestingDepth(body, kMaxJsonNesting) > kMaxJsonNesting) {
        error = "the document nests deeper than " + std::to_string(kMaxJsonNesting) + " levels";
        return false;
    }
    // The last argument turns exceptions off, so malformed text yields a discarded value for the
    // next check.
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded()) {
        error = "the document is not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "the document is not a JSON object of key/value pairs";
        return false;
    }
    out.clear();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // Everything is stored as text: 45 becomes "45", "true" loses its quotes, and [1,2]
        // becomes "[1,2]".
        out[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
    }
    return true;
}

HttpRemoteConfig::HttpRemoteConfig(MainThreadQueue& q, HttpRemoteConfigDef d)
    : queue(q), def(std::move(d)), shared(std::make_shared<Shared>()) {
    LoadPersisted();
}

HttpRemoteConfig::~HttpRemoteConfig() {
    // Cleared before the transport goes, so continuations already queued, or posted while it shuts
    // down, find the flag false and do nothing.
    shared->Alive = false;
    transport.reset();  // cancels and waits for a request in flight
}

// Alive is tested when the queue runs the function, not when it is posted, because the owner may
// be destroyed in between.
void HttpRemoteConfig::Post(std::function<void()> fn) {
    std::shared_ptr<Shared> s = shared;
    queue.Post([s, fn = std::move(fn)] {
        if (s->Alive) fn();
    });
}

void HttpRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    Post([done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
}

void HttpRemoteConfig::SetDefaults(std::map<std::string, DefaultValue> values,
                                   std::function<void()> done) {
    // Merges into the existing defaults: a repeated key is overwritten and other keys stay. The
    // values are readable at once, before `done` runs.
    for (auto& [key, value] : values) defaults[key] = value.Text;
    Post([done = std::move(done)] {
        if (done) done();
    });
}

void HttpRemoteConfig::Fetch(double, std::function<void()> done) {
    // Every fetch goes to the network: the game only ever asks with a zero cache expiry.
    {
        std::lock_guard lock(shared->Mutex);
        shared->Info.LastFetchStatus = FetchStatus::Pending;
    }
    if (def.Url.empty()) {
        std::lock_guard lock(shared->Mutex);
        shared->Info = {FetchStatus::Failure, FetchFailureReason::Error,
                        "no remote config URL set"};
        Post([done = std::move(done)] {
            if (done) done();
        });
        return;
    }
    if (!transport) transport = CreateHttpTransport();
    // The callback may run on another thread, so it captures the shared state and the queue and
    // not `this`. The queue outlives the owner by contract.
    std::shared_ptr<Shared> s = shared;
    MainThreadQueue* q = &queue;
    HttpRequest request;
    request.Url = def.Url;
    request.TimeoutMs = def.TimeoutMs;
    request.ConnectTimeoutMs = def.ConnectTimeoutMs;
    // The worker parses; the result becomes visible on the main thread, together with `done`, so
    // the game never sees the status change between two of its own calls.
    transport->Get(request, [s, q, done = std::move(done)](const HttpResult& r) mutable {
        std::map<std::string, std::string> values;
        std::string error = r.Error;
        // Parsing is skipped when the transport failed, which keeps its error text; otherwise a
        // bad document supplies the message.
        bool ok = r.Ok && ParseRemoteDocument(r.Body, values, error);
        q->Post([s, ok, values = std::move(values), error = std::move(error),
                 done = std::move(done)]() mutable {
            if (!s->Alive) return;
            {
                std::lock_guard lock(s->Mutex);
                if (ok) {
                    // Replaces an earlier result that wasn't activated yet; the two are not
                    // merged. A failed fetch leaves Fetched and HasFetched alone, so an earlier
                    // success can still be activated.
                    s->Fetched = std::move(values);
                    s->HasFetched = true;
                    s->Info = {FetchStatus::Success, FetchFailureReason::Invalid, ""};
                } else {
                    s->Info = {FetchStatus::Failure, FetchFailureReason::Error, error};
                }
            }
            if (done) done();
        });
    });
}

void HttpRemoteConfig::Activate(std::function<void(bool)> done) {
    bool activated = false;
    {
        std::lock_guard lock(shared->Mutex);
        if (shared->HasFetched) {
            // True only if the values differ: fetching {"a":"1"} when `active` already holds it
            // reports false and writes no file. The whole map is replaced, so a key missing from
            // the new document falls back to its default.
            activated = shared->Fetched != active;
            active = shared->Fetched;
            // Uses up the result, so a second Activate without a new successful fetch reports
            // false.
            shared->HasFetched = false;
        }
    }
    if (activated) SavePersisted();
    Post([done = std::move(done), activated] {
        if (done) done(activated);
    });
}

FetchInfo HttpRemoteConfig::Info() const {
    std::lock_guard lock(shared->Mutex);
    return shared->Info;
}

ConfigValue HttpRemoteConfig::GetValue(const std::string& key) const {
    // Presence decides, not content: an empty remote text still hides the default.
    if (auto it = active.find(key); it != active.end()) return {it->second, ValueSource::Remote};
    if (auto it = defaults.find(key); it != defaults.end())
        return {it->second, ValueSource::Default};
    return {"", ValueSource::Static};
}

void HttpRemoteConfig::LoadPersisted() {
    if (def.PersistFile.empty()) return;
    std::ifstream in(def.PersistFile);
    if (!in) return;  // first run
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string error;
    if (!ParseRemoteDocument(buffer.str(), active, error)) {
        active.clear();
        log::Error("remote config: ignoring " + def.PersistFile + ": " + error);
    }
}

void HttpRemoteConfig::SavePersisted() const {
    if (def.PersistFile.empty()) return;
    nlohmann::json doc = nlohmann::json::object();
    // Values are written as JSON strings, so 45 is saved as "45" and ParseRemoteDocument returns
    // the same text on the next start.
    for (const auto& [key, value] : active) doc[key] = value;
    // Write beside and rename, so a crash mid-write never leaves half a file.
    std::string tmp = def.PersistFile + ".tmp";
    {
        // The inner scope closes the stream before the rename, so buffered text reaches the
        // temporary file first.
        std::ofstream out(tmp, std::ios::trunc);
        out << doc.dump(2);
        if (!out) {
            log::Error("remote config: cannot write " + tmp);
            return;
        }
    }
    if (std::rename(tmp.c_str(), def.PersistFile.c_str()) != 0) {
        log::Error("remote config: cannot replace " + def.PersistFile);
    }
}

}  // namespace aha::services
