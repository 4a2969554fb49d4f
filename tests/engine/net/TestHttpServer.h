#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

// A real HTTP server on 127.0.0.1 for the client's tests, on a port the
// system picks. Register routes on Routes() before Start(); Stop() (or the
// destructor) shuts it down and joins its thread.
class TestHttpServer {
public:
    TestHttpServer() = default;
    ~TestHttpServer() { Stop(); }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    httplib::Server& Routes() { return server_; }
    // False when no port could be bound.
    bool Start();
    void Stop();

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `pathAndQuery`.
    std::string Url(std::string_view pathAndQuery) const;

    // For a handler that must hang: blocks until Stop() or `limit`, so the
    // server's worker threads always end and Stop() can join them.
    void Stall(std::chrono::seconds limit);
    // How many handlers have entered Stall so far.
    int StallCount() const { return stallCount_.load(); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::atomic<int> stallCount_{0};
    std::atomic<bool> listenEnded_{false};
};

}  // namespace engine
