// The browser's HTTP transport: the page's fetch API, with an AbortController for the time limit.
// The answer comes back on the main thread through aha_http_done, exported to the page.

#include <emscripten.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/services/http_transport.h"

namespace aha::services {

namespace {

// What an answer needs when it arrives. It stays on the C++ side because JavaScript carries only
// the id.
struct Pending {
    std::function<void(HttpResult)> Done;
    std::size_t MaxBody = 0;
};

// Requests in flight by id; a transport that goes away forgets its own, so late answers drop.
std::map<int, Pending>& InFlight() {
    // One table serves all transports, since aha_http_done is a plain C function that gets an id
    // and no object.
    static std::map<int, Pending> requests;
    return requests;
}

// Starts the fetch and returns without waiting. `url` is decoded before the return, so the
// caller's string needs to live only for the call. Success, HTTP errors, timeouts and network
// errors all come back through `report`.
EM_JS(void, aha_fetch_start, (int id, const char* url, int timeoutMs), {
    var controller = new AbortController();
    var timer = setTimeout(
        function() { controller.abort(); }, timeoutMs);
    var report = function(ok, body, error) {
        // The timer is stopped only here, after the body has been read, so the limit covers the
        // download as well as the wait for the headers.
        clearTimeout(timer);
        var bodyPtr = 0, bodyLen = 0;
        if (body) {
            bodyLen = body.length;
            bodyPtr = _malloc(bodyLen + 1);
            HEAPU8.set(body, bodyPtr);
        }
        // lengthBytesUTF8 leaves out the terminating zero, hence the extra byte: 'timed out' needs
        // 10.
        var errLen = lengthBytesUTF8(error) + 1;
        var errPtr = _malloc(errLen);
        stringToUTF8(error, errPtr, errLen);
        // Both buffers are freed right after this call, so the C++ side has to copy what it keeps.
        _aha_http_done(id, ok, bodyPtr, bodyLen, errPtr);
        if (bodyPtr) _free(bodyPtr);
        _free(errPtr);
    };
    fetch(UTF8ToString(url), {signal : controller.signal, credentials : 'omit', cache : 'no-store'})
        .then(function(response) {
            // fetch also resolves for answers such as 404, so the status must be turned into a
            // failure here.
            if (!response.ok) {
                report(0, null, 'HTTP status ' + response.status);
                return;
            }
            return response.arrayBuffer().then(
                function(buffer) { report(1, new Uint8Array(buffer), ""); });
        })
        .catch(function(e) {
            // The formatter would split JavaScript's === apart.
            // clang-format off
            report(0, null, e && e.name === 'AbortError' ? 'timed out' : String(e && e.message || e));
            // clang-format on
        });
});

class FetchHttpTransport final : public HttpTransport {
public:
    ~FetchHttpTransport() override {
        for (int id : mine) InFlight().erase(id);
    }

    void Get(const HttpRequest& request, std::function<void(HttpResult)> done) override {
        static int nextId = 1;
        int id = nextId++;
        // Registered before the fetch starts, so the answer finds its entry. The id counter is
        // shared by all transports, which keeps the keys of the common table distinct.
        InFlight()[id] = Pending{std::move(done), request.MaxBody};
        mine.push_back(id);
        aha_fetch_start(id, request.Url.c_str(), static_cast<int>(request.TimeoutMs));
    }

private:
    std::vector<int> mine;
};

}  // namespace

std::unique_ptr<HttpTransport> CreateHttpTransport() {
    return std::make_unique<FetchHttpTransport>();
}

}  // namespace aha::services

extern "C" EMSCRIPTEN_KEEPALIVE void aha_http_done(int id, int ok, const char* body, int length,
                                                   const char* error) {
    auto& requests = aha::services::InFlight();
    auto it = requests.find(id);
    if (it == requests.end()) return;
    // Moved out and erased before Done runs, so the callback may start another Get or destroy the
    // transport while no iterator into the table is still needed.
    aha::services::Pending pending = std::move(it->second);
    requests.erase(it);
    aha::services::HttpResult result;
    result.Ok = ok != 0;
    result.Error = error ? error : "";
    // A body of exactly MaxBody bytes passes; with the default of 1048576, one byte more fails and
    // Body stays empty.
    if (result.Ok && static_cast<std::size_t>(length) > pending.MaxBody) {
        result.Ok = false;
        result.Error = "the answer is larger than " + std::to_string(pending.MaxBody) + " bytes";
    } else if (body) {
        // The explicit length keeps zero bytes inside the body.
        result.Body.assign(body, static_cast<std::size_t>(length));
    }
    pending.Done(std::move(result));
}
