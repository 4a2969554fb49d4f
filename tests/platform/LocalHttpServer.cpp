#include "LocalHttpServer.h"

namespace KAV::test {

bool LocalHttpServer::Start() {
    // Counted before the handler runs, so a client that has its answer
    // always sees its request counted.
    server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        ++hits_;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // One request per connection: a kept-alive connection would hold a
    // worker thread, and with it Stop(), until its idle timeout.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        return false;
    thread_ = std::thread([this] {
        server_.listen_after_bind();
        ended_ = true;
    });
    // The socket listens from bind on; the wait is for stop() to work.
    while (!server_.is_running() && !ended_)
        std::this_thread::yield();
    return !ended_;
}

void LocalHttpServer::Stop() {
    if (thread_.joinable()) {
        server_.stop();
        thread_.join();
    }
}

}  // namespace KAV::test
