#include "TestHttpServer.h"

namespace engine {

bool TestHttpServer::Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        return false;
    // The socket listens from bind on, so clients may connect at once; the
    // wait is for stop(), which does nothing until the accept loop runs.
    thread_ = std::thread([this] {
        server_.listen_after_bind();
        listenEnded_ = true;
    });
    while (!server_.is_running() && !listenEnded_)
        std::this_thread::yield();
    return !listenEnded_;
}

void TestHttpServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    if (thread_.joinable()) {
        server_.stop();
        thread_.join();
    }
}

std::string TestHttpServer::Url(std::string_view pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(pathAndQuery);
}

void TestHttpServer::Stall(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    ++stallCount_;
    released_.wait_for(lock, limit, [this] { return stopping_; });
}

}  // namespace engine
