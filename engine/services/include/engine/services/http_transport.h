#pragma once
// How the remote configuration reaches the network: one GET of a small document. Desktop uses
// libcurl on a worker thread (curl_http_transport.cpp), the browser its fetch API
// (fetch_http_transport.cpp); CMake builds one of them. Main thread only, except `done`.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace aha::services {

struct HttpRequest {
    std::string Url;
    long TimeoutMs = 30000;         // the whole request
    long ConnectTimeoutMs = 10000;  // where the transport can tell connecting apart
    std::size_t MaxBody = 1 << 20;  // a larger answer is a failure, not a truncated document
};

struct HttpResult {
    bool Ok = false;
    std::string Body;
    std::string Error;  // why it failed, when !Ok (an HTTP status outside 2xx is a failure)
};

class HttpTransport {
public:
    // Cancels requests in flight; their `done` never runs after the destructor returned.
    virtual ~HttpTransport() = default;
    // Starts a GET. `done` runs once, possibly on another thread and before Get returns.
    virtual void Get(const HttpRequest& request, std::function<void(HttpResult)> done) = 0;
};

// The transport of the platform this binary was built for.
std::unique_ptr<HttpTransport> CreateHttpTransport();

}  // namespace aha::services
