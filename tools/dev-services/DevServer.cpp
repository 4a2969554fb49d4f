#include "DevServer.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <set>

namespace KAV::DevServices {
namespace {

// Identifiers of a player's device: logged as present, never by value.
const std::set<std::string>& Masked() {
    static const std::set<std::string> keys = {"imei", "oaid"};
    return keys;
}

// The biggest query value written to the log; longer ones are cut.
constexpr std::size_t kMaxLoggedValue = 64;
// A huge or garbage answer goes out in pieces this long.
constexpr std::size_t kPieceBytes = 64 * 1024;

// Bytes of every value, zeros and broken UTF-8 among them; the same every
// time, so a failure can be replayed. Drawn once: every answer repeats it.
const std::string& GarbagePiece() {
    static const std::string piece = [] {
        std::mt19937 random(20261225);
        std::string bytes(kPieceBytes, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() & 0xff);
        return bytes;
    }();
    return piece;
}

}  // namespace

DevServer::DevServer(ServiceConfig config, LogSink log)
    : config_(std::move(config)), log_(std::move(log)) {
    Route(
        "/switch", [this] { return Document(); }, "application/json");
    Route(
        "/getIp", [this] { return config_.place; }, "text/plain; charset=utf-8");
    Route(
        "/api/index/params", [this] { return config_.switchBody; }, "text/plain");
    Route(
        "/api/", [this] { return config_.ConfigAnswer(); }, "application/json");
    Route(
        "/api/index/huawei", [] { return std::string(R"({"code":1,"msg":"ok"})"); },
        "application/json");
    // A request for a path not served here is logged as its error answer
    // goes out; the served ones log from their handlers, before the answer
    // leaves, so a client that has its answer always finds its line.
    server_.set_error_handler(
        httplib::Server::Handler([this](const httplib::Request& req, httplib::Response& res) {
            const auto& paths = ServiceConfig::Paths();
            if (std::find(paths.begin(), paths.end(), req.path) == paths.end())
                Log(req, res);
        }));
    // One request per connection, so Stop() never waits for an idle client.
    server_.set_keep_alive_max_count(1);
}

DevServer::~DevServer() {
    Stop();
}

void DevServer::Route(const std::string& path, std::function<std::string()> body,
                      const char* contentType) {
    server_.Get(path, [this, path, body = std::move(body), contentType](const httplib::Request& req,
                                                                        httplib::Response& res) {
        // A stall waits in small steps so a stopping server is not held up.
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::duration<double>(config_.StallFor(path));
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.status = config_.StatusFor(path);
        if (config_.garbage || config_.bodyBytes > 0)
            Misbehave(res, config_.garbage ? std::string() : body(), contentType);
        else
            res.set_content(body(), contentType);
        Log(req, res);
    });
}

void DevServer::Misbehave(httplib::Response& res, std::string head, const char* contentType) {
    // Streamed in pieces, so a huge answer costs the server no memory.
    const std::size_t size =
        config_.bodyBytes > 0 ? config_.bodyBytes : ServiceConfig::kGarbageBytes;
    if (config_.garbage)
        head = GarbagePiece();
    auto piece = std::make_shared<std::string>(std::move(head));
    res.set_content_provider(
        size, contentType,
        [this, piece, size](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (stopping_)
                return false;
            // The body first, then spaces; garbage repeats its piece.
            std::string chunk(std::min({length, kPieceBytes, size - offset}), ' ');
            for (std::size_t i = 0; i < chunk.size(); ++i) {
                const std::size_t at = offset + i;
                if (config_.garbage)
                    chunk[i] = (*piece)[at % piece->size()];
                else if (at < piece->size())
                    chunk[i] = (*piece)[at];
            }
            return sink.write(chunk.data(), chunk.size());
        });
}

void DevServer::Log(const httplib::Request& req, const httplib::Response& res) {
    ++requests_;
    const std::string line = LogLine(req, res);
    std::lock_guard<std::mutex> lock(logMutex_);
    log_(line);
}

std::string DevServer::Document() const {
    std::string text = "{";
    for (const auto& [key, value] : config_.document) {
        if (text.size() > 1)
            text += ", ";
        text += "\"" + key + "\": " + (value ? "true" : "false");
    }
    return text + "}";
}

bool DevServer::Start() {
    if (config_.port == 0)
        port_ = server_.bind_to_any_port("127.0.0.1");
    else
        port_ = server_.bind_to_port("127.0.0.1", config_.port) ? config_.port : -1;
    if (port_ <= 0)
        return false;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void DevServer::Stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        server_.stop();
        thread_.join();
    }
}

std::string DevServer::LogLine(const httplib::Request& req, const httplib::Response& res) {
    std::string query;
    for (const auto& [key, value] : req.params) {
        query += query.empty() ? "?" : "&";
        std::string shown = Masked().count(key) ? "***" : value;
        if (shown.size() > kMaxLoggedValue)
            shown = shown.substr(0, kMaxLoggedValue) + "...";
        query += key + "=" + shown;
    }
    return req.method + " " + req.path + query + " -> " + std::to_string(res.status);
}

}  // namespace KAV::DevServices
