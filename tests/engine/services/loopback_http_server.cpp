/*
 * Answers HTTP requests on a loopback socket from a background thread. The constructor binds,
 * listens and then starts the thread, so clients can connect as soon as the object exists. Serve
 * handles one connection at a time until the destructor raises the stop flag and joins; the
 * atomics are what the two threads share while both run.
 */
#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace aha::test {
namespace {

// A socket call failed: closes `fd` and stops the test with the call and the reason.
[[noreturn]] void Fail(const char* call, int fd) {
    // Copies the reason first, since close() may overwrite errno.
    std::string reason = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    throw std::runtime_error(std::string("loopback server: ") + call + " failed: " + reason);
}

// Binds `fd` to a free loopback port and returns that port.
int BindLoopback(int fd) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one it chose.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Fail("bind", fd);
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) Fail("getsockname", fd);
    return ntohs(addr.sin_port);
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(int s, std::string b, int d)
    : status(s), body(std::move(b)), delayMs(d) {
    listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd < 0) Fail("socket", listenFd);
    int one = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    port = BindLoopback(listenFd);
    if (::listen(listenFd, 8) != 0) Fail("listen", listenFd);
    // Started last: Serve uses listenFd, and a throw from an earlier step must not leave a
    // joinable thread behind, whose destruction would terminate the process.
    thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The order matters: Serve polls listenFd until it sees the flag, so the socket may be closed
    // only after the join.
    stop = true;
    thread.join();
    ::close(listenFd);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

void LoopbackHttpServer::Serve() {
    while (!stop) {
        pollfd p{listenFd, POLLIN, 0};
        // The 20 ms timeout bounds how long an idle server takes to notice the stop flag.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0) continue;
        std::string request;
        char buf[1024];
        // Reads up to the blank line that ends the headers. A second of silence or a closed
        // connection ends the wait, and the request is still counted and answered.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd c{fd, POLLIN, 0};
            if (::poll(&c, 1, 1000) <= 0) break;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        ++requests;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
        // Sleeps in 5 ms slices so that a long delay, such as 3000 ms, does not hold up the
        // destructor.
        while (!stop && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::string response = "HTTP/1.1 " + std::to_string(status) +
                               " X\r\nContent-Type: application/json\r\n" +
                               "Content-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body;
        ::send(fd, response.data(), response.size(), MSG_NOSIGNAL);
        ::close(fd);
    }
}

int LoopbackHttpServer::UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) Fail("socket", fd);
    int p = BindLoopback(fd);
    ::close(fd);
    return p;
}

}  // namespace aha::test
