// The browser's HTTP transport on its own: GETs every address given on the command line, one
// after the other, and prints one line per answer ("fetch <address> ok|failed <bytes> <error>"),
// then "fetch done". browser_test.py serves the files and reads the lines from the console.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/http_transport.h"

namespace {

struct Probe {
    std::unique_ptr<aha::services::HttpTransport> Transport = aha::services::CreateHttpTransport();
    std::vector<std::string> Urls;
    std::size_t Next = 0;

    void Start() {
        if (Next == Urls.size()) {
            std::printf("fetch done\n");
            std::fflush(stdout);
            return;
        }
        aha::services::HttpRequest request;
        request.Url = Urls[Next];
        request.MaxBody = 64 * 1024;
        Transport->Get(request, [this](aha::services::HttpResult r) {
            std::printf("fetch %s %s %zu %s\n", Urls[Next].c_str(), r.Ok ? "ok" : "failed",
                        r.Body.size(), r.Error.c_str());
            std::fflush(stdout);
            ++Next;
            Start();
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    auto* probe = new Probe;  // lives on after main: the answers come later
    probe->Urls.assign(argv + 1, argv + argc);
    probe->Start();
    return 0;
}
