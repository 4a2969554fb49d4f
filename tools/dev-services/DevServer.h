#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ServiceConfig.h"

namespace KAV::DevServices {

// One HTTP server on 127.0.0.1 playing the outside services the game talks
// to: the remote switch document, the IP-location service, the remote
// switch service and the reporting server. Every request is written as one
// line to the log sink.
class DevServer {
public:
    using LogSink = std::function<void(const std::string& line)>;

    DevServer(ServiceConfig config, LogSink log);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds and serves on a thread of its own; false when the port is taken.
    bool Start();
    void Stop();
    int Port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Requests() const { return requests_.load(); }

    // The log line of one request: method, path, query (device ids masked),
    // and status.
    static std::string LogLine(const httplib::Request& req, const httplib::Response& res);

private:
    void Route(const std::string& path, std::function<std::string()> body, const char* contentType);
    std::string Document() const;
    // The answer of --body-bytes or --garbage: `head` (the usual body) and
    // then spaces, or garbage, streamed.
    void Misbehave(httplib::Response& res, std::string head, const char* contentType);
    void Log(const httplib::Request& req, const httplib::Response& res);

    ServiceConfig config_;
    LogSink log_;
    httplib::Server server_;
    std::thread thread_;
    std::mutex logMutex_;
    std::atomic<int> requests_{0};
    std::atomic<bool> stopping_{false};
    int port_ = -1;
};

}  // namespace KAV::DevServices
