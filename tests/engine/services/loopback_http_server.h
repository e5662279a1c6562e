#pragma once
// A one-route HTTP server on 127.0.0.1 for tests: answers every request with the status and body
// it was given. Runs on its own thread until destroyed.

#include <atomic>
#include <string>
#include <thread>

namespace aha::test {

class LoopbackHttpServer {
public:
    LoopbackHttpServer(int status, std::string body, int delayMs = 0);
    ~LoopbackHttpServer();
    int Port() const { return port; }
    std::string Url(const std::string& path = "/config.json") const;
    int Requests() const { return requests; }

    // A port on which nothing listens (bound, then closed).
    static int UnusedPort();

private:
    void Serve();
    int listenFd = -1;
    int port = 0;
    int status;
    std::string body;
    int delayMs;
    std::atomic<bool> stop{false};
    std::atomic<int> requests{0};
    std::thread thread;
};

}  // namespace aha::test
