#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameService.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpRequestOptions.h"

namespace engine {

class Engine;

// The game's HTTP client: one per engine, driven by the frame. Requests run
// side by side on one libcurl multi handle that the frame's HTTP phase polls
// without blocking, on the main thread, so completions land between frames
// like every other async operation and no thread touches game state.
//
//   engine.AddModule<HttpClient>();                 // the engine owns it
//   auto request = GetEngine().Module<HttpClient>()->Get(url);
//   co_await WaitFor(request);
//
// Tearing the client down (with its engine, or RemoveModule) finishes every
// request still in flight as a connection error and frees it.
//
// A failed request is logged by its caller, once: only the caller knows what
// the failure means for the game (play offline, keep a default, block ads).
// The client therefore writes no line of its own for it; the result's error
// text says what failed and why, with the address shown as a log may show
// it ("GET http://host/api/: the server answered HTTP 500": no query, no
// user or password), so the caller's line carries it as it is.
class HttpClient : public FrameService {
public:
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET. Never null and never throws: a request that cannot start
    // (a malformed URL, a scheme other than http or https) is returned
    // already finished as a connection error. The client keeps the request
    // running even when the caller lets go of it.
    std::shared_ptr<HttpRequest> Get(std::string url,
                                     const HttpRequestOptions& options = {}) noexcept;

    // Stops one request or all of them; each finishes as "cancelled".
    void Cancel(HttpRequest& request) noexcept;
    void CancelAll() noexcept;

    std::size_t InFlightCount() const { return inFlight_.size(); }

    // Blocks until a request has something to do or `limit` passes; returns
    // at once when nothing is in flight. For a host with spare frame time and
    // for tests, where frames otherwise run much faster than the network.
    void WaitForActivity(std::chrono::milliseconds limit) noexcept;

    void RunPhase(FramePhase phase, Engine& engine) override;

private:
    friend class Engine;
    explicit HttpClient(Engine& engine);

    void Poll() noexcept;
    void Complete(CURL* easy, CURLcode code) noexcept;
    // Takes the request out of the multi handle and frees its easy handle;
    // the caller then finishes it.
    std::shared_ptr<HttpRequest> Release(HttpRequest& request) noexcept;
    bool Configure(HttpRequest& request) noexcept;

    Engine& engine_;
    CURLM* multi_ = nullptr;
    std::vector<std::shared_ptr<HttpRequest>> inFlight_;
};

}  // namespace engine
