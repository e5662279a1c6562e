// The desktop's HTTP transport: libcurl, one worker thread per request.

#include <curl/curl.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/http_transport.h"

namespace aha::services {

namespace {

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
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.Error = "curl_easy_init failed";
        return r;
    }
    Body body;
    body.Max = request.MaxBody;
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.TimeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.ConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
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
        r.Error =
            std::string(curl_easy_strerror(code)) + (errbuf[0] ? std::string(": ") + errbuf : "");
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
    CurlHttpTransport() {
        static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!curlReady) log::Error("remote config: libcurl failed to initialise");
    }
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
