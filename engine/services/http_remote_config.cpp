#include "engine/services/http_remote_config.h"

#include <curl/curl.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/json_nesting.h"
#include "engine/core/log.h"

namespace aha::services {

struct HttpRemoteConfig::Shared {
    std::mutex Mutex;
    FetchInfo Info;
    std::map<std::string, std::string> Fetched;
    bool HasFetched = false;
    std::atomic<bool> Cancel{false};
    std::atomic<bool> Alive{true};  // false once the owner is gone: drop late continuations
};

namespace {

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    constexpr size_t kMaxBody = 1 << 20;  // a config document is small; refuse anything huge
    if (body->size() + size * count > kMaxBody) return 0;
    body->append(data, size * count);
    return size * count;
}

int AbortIfCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

struct HttpResult {
    bool Ok = false;
    std::string Body;
    std::string Error;
};

HttpResult HttpGet(const HttpRemoteConfigDef& def, std::atomic<bool>& cancel) {
    HttpResult r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.Error = "curl_easy_init failed";
        return r;
    }
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, def.Url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, def.TimeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, def.ConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.Body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortIfCancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancel);
    // Only the protocols a config document may come from; a redirect cannot switch to others.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        r.Error = std::string(curl_easy_strerror(code)) + (errbuf[0] ? std::string(": ") + errbuf : "");
        return r;
    }
    // file:// answers 0; HTTP errors are not curl errors.
    if (status != 0 && (status < 200 || status >= 300)) {
        r.Error = "HTTP status " + std::to_string(status);
        return r;
    }
    r.Ok = true;
    return r;
}

}  // namespace

bool ParseRemoteDocument(const std::string& body, std::map<std::string, std::string>& out,
                         std::string& error) {
    // A key/value document is one level deep; the limit only keeps a hostile reply (arrays
    // nested 100,000 deep) from overflowing the stack when a value is re-serialised below.
    if (JsonNestingDepth(body, kMaxJsonNesting) > kMaxJsonNesting) {
        error = "the document nests deeper than " + std::to_string(kMaxJsonNesting) + " levels";
        return false;
    }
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
        out[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
    }
    return true;
}

HttpRemoteConfig::HttpRemoteConfig(MainThreadQueue& q, HttpRemoteConfigDef d)
    : queue(q), def(std::move(d)), shared(std::make_shared<Shared>()) {
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!curlReady) log::Error("remote config: libcurl failed to initialise");
    LoadPersisted();
}

HttpRemoteConfig::~HttpRemoteConfig() {
    shared->Alive = false;
    shared->Cancel = true;
    for (Worker& w : workers) {
        if (w.Thread.joinable()) w.Thread.join();
    }
}

void HttpRemoteConfig::JoinFinishedWorkers() {
    std::erase_if(workers, [](Worker& w) {
        if (!w.Finished->load()) return false;
        w.Thread.join();  // it has posted its last work and is returning
        return true;
    });
}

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
        shared->Info = {FetchStatus::Failure, FetchFailureReason::Error, "no remote config URL set"};
        Post([done = std::move(done)] {
            if (done) done();
        });
        return;
    }
    std::shared_ptr<Shared> s = shared;
    HttpRemoteConfigDef d = def;
    MainThreadQueue* q = &queue;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // The continuation joins the thread that ran the fetch; a dropped one is joined at the next
    // fetch or at destruction.
    done = [this, s, done = std::move(done)] {
        JoinFinishedWorkers();
        if (done) done();
    };
    JoinFinishedWorkers();
    std::thread thread([s, d, q, finished, done = std::move(done)]() mutable {
        HttpResult r = HttpGet(d, s->Cancel);
        std::map<std::string, std::string> values;
        std::string error = r.Error;
        bool ok = r.Ok && ParseRemoteDocument(r.Body, values, error);
        {
            std::lock_guard lock(s->Mutex);
            if (ok) {
                s->Fetched = std::move(values);
                s->HasFetched = true;
                s->Info = {FetchStatus::Success, FetchFailureReason::Invalid, ""};
            } else {
                s->Info = {FetchStatus::Failure, FetchFailureReason::Error, error};
            }
        }
        // Marked before posting, so the continuation finds this thread ready to join.
        finished->store(true);
        q->Post([s, done = std::move(done)] {
            if (s->Alive && done) done();
        });
    });
    workers.push_back({std::move(thread), std::move(finished)});
}

void HttpRemoteConfig::Activate(std::function<void(bool)> done) {
    bool activated = false;
    {
        std::lock_guard lock(shared->Mutex);
        if (shared->HasFetched) {
            activated = shared->Fetched != active;
            active = shared->Fetched;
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
    if (auto it = active.find(key); it != active.end()) return {it->second, ValueSource::Remote};
    if (auto it = defaults.find(key); it != defaults.end()) return {it->second, ValueSource::Default};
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
    for (const auto& [key, value] : active) doc[key] = value;
    // Write beside and rename, so a crash mid-write never leaves half a file.
    std::string tmp = def.PersistFile + ".tmp";
    {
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
