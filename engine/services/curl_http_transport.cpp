// The desktop's HTTP transport: libcurl, one worker thread per request.
//
// libcurl is opened with dlopen by the first request, on its worker thread, not linked: with its
// TLS, Kerberos and LDAP libraries it is about 30 shared objects the loader would otherwise map
// before main() on every start, while most starts fetch once or never. A machine without it
// fails the fetch with a clear error and plays on the built-in settings.

#include <curl/curl.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"
#include "engine/services/http_transport.h"

namespace aha::services {

namespace {

// The few libcurl entry points the transport calls, resolved once per process.
struct CurlApi {
    CURL* (*EasyInit)() = nullptr;
    CURLcode (*EasySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*EasyPerform)(CURL*) = nullptr;
    CURLcode (*EasyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*EasyCleanup)(CURL*) = nullptr;
    const char* (*EasyStrerror)(CURLcode) = nullptr;
    CURLcode (*GlobalInit)(long) = nullptr;
    std::string Error;  // why it cannot be used; empty when it can
};

CurlApi LoadCurl() {
    CurlApi api;
    std::string why;
    void* lib = OpenSharedLibrary({"libcurl.so.4", "libcurl.so"}, why);
    if (!lib) {
        api.Error = "libcurl cannot be loaded (" + why + ")";
        return api;
    }
    // Never closed: a request may still be unwinding through it when the transport goes.
    auto resolve = [&](const char* name, auto& fn) {
        return ResolveSymbol(lib, "libcurl", name, fn, api.Error);
    };
    bool ok = resolve("curl_easy_init", api.EasyInit) &&
              resolve("curl_easy_setopt", api.EasySetopt) &&
              resolve("curl_easy_perform", api.EasyPerform) &&
              resolve("curl_easy_getinfo", api.EasyGetinfo) &&
              resolve("curl_easy_cleanup", api.EasyCleanup) &&
              resolve("curl_easy_strerror", api.EasyStrerror) &&
              resolve("curl_global_init", api.GlobalInit);
    if (ok && api.GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        api.Error = "libcurl failed to initialise";
    return api;
}

// Loaded by the first request; every later one reuses the answer. The error is logged once.
const CurlApi& Curl() {
    static const CurlApi api = [] {
        CurlApi loaded = LoadCurl();
        if (!loaded.Error.empty())
            log::Error("remote config: " + loaded.Error +
                       "; fetches fail and the game plays on "
                       "its stored or built-in settings");
        return loaded;
    }();
    return api;
}

struct Body {
    std::string Text;
    std::size_t Max = 0;
};

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    if (body->Text.size() + size * count > body->Max) return 0;  // refuse anything huge
    body->Text.append(data, size * count);
    return size * count;
}

int AbortIfCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

HttpResult HttpGet(const HttpRequest& request, std::atomic<bool>& cancel) {
    HttpResult r;
    const CurlApi& api = Curl();
    if (!api.Error.empty()) {
        r.Error = api.Error;
        return r;
    }
    CURL* curl = api.EasyInit();
    if (!curl) {
        r.Error = "curl_easy_init failed";
        return r;
    }
    Body body;
    body.Max = request.MaxBody;
    char errbuf[CURL_ERROR_SIZE] = {};
    api.EasySetopt(curl, CURLOPT_URL, request.Url.c_str());
    api.EasySetopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    api.EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.EasySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.EasySetopt(curl, CURLOPT_MAXREDIRS, 3L);
    api.EasySetopt(curl, CURLOPT_TIMEOUT_MS, request.TimeoutMs);
    api.EasySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.ConnectTimeoutMs);
    api.EasySetopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    api.EasySetopt(curl, CURLOPT_WRITEDATA, &body);
    api.EasySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.EasySetopt(curl, CURLOPT_XFERINFOFUNCTION, AbortIfCancelled);
    api.EasySetopt(curl, CURLOPT_XFERINFODATA, &cancel);
    // Only the protocols a config document may come from; a redirect cannot switch to others.
    api.EasySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    api.EasySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    CURLcode code = api.EasyPerform(curl);
    long status = 0;
    api.EasyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api.EasyCleanup(curl);
    if (code != CURLE_OK) {
        r.Error =
            std::string(api.EasyStrerror(code)) + (errbuf[0] ? std::string(": ") + errbuf : "");
        return r;
    }
    // file:// answers 0; HTTP errors are not curl errors.
    if (status != 0 && (status < 200 || status >= 300)) {
        r.Error = "HTTP status " + std::to_string(status);
        return r;
    }
    r.Ok = true;
    r.Body = std::move(body.Text);
    return r;
}

class CurlHttpTransport final : public HttpTransport {
public:
    CurlHttpTransport() = default;
    ~CurlHttpTransport() override {
        cancel = true;
        for (Worker& w : workers) {
            if (w.Thread.joinable()) w.Thread.join();
        }
    }
    CurlHttpTransport(const CurlHttpTransport&) = delete;
    CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

    void Get(const HttpRequest& request, std::function<void(HttpResult)> done) override {
        // Threads of finished requests are joined here rather than at shutdown, so a game that
        // fetches again and again keeps no more than the requests in flight.
        std::erase_if(workers, [](Worker& w) {
            if (!w.Finished->load()) return false;
            w.Thread.join();  // its request is done; it is returning
            return true;
        });
        auto finished = std::make_shared<std::atomic<bool>>(false);
        // Marked finished before `done` runs: `done` may wake a caller that calls Get at once, and
        // that call must join this thread instead of keeping it until a later one.
        std::thread thread([this, request, finished, done = std::move(done)] {
            HttpResult result = HttpGet(request, cancel);
            finished->store(true);
            done(std::move(result));
        });
        workers.push_back({std::move(thread), std::move(finished)});
    }

private:
    struct Worker {
        std::thread Thread;
        std::shared_ptr<std::atomic<bool>> Finished;
    };
    std::atomic<bool> cancel{false};
    std::vector<Worker> workers;
};

}  // namespace

std::unique_ptr<HttpTransport> CreateHttpTransport() {
    return std::make_unique<CurlHttpTransport>();
}

}  // namespace aha::services
