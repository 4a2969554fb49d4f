#pragma once

#include <curl/curl.h>

#include <array>
#include <cstddef>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/net/HttpRequestOptions.h"
#include "engine/net/HttpResult.h"

namespace engine {

class HttpClient;

// One GET in flight, made by HttpClient::Get and awaited by a task:
//
//   auto request = http.Get(url);
//   co_await WaitFor(request);
//   if (request->Result().Ok()) ...
//
// It finishes on the main thread in the frame's HTTP phase, exactly once,
// whatever happens: an answer, a failure, Cancel(), or its client going away.
class HttpRequest : public AsyncOperation {
    // Only the client makes requests: one that no client runs would never finish.
    struct Key {
        explicit Key() = default;
    };

public:
    HttpRequest(Key, std::string url, const HttpRequestOptions& options);
    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool IsDone() const override { return done_; }
    // Meaningful once IsDone(); before that it reads as a connection error.
    const HttpResult& Result() const { return result_; }
    const HttpRequestOptions& Options() const { return options_; }

    // Stops the transfer. The request finishes at once as a connection error
    // ("cancelled"); a finished request is left as it is.
    void Cancel() noexcept;

private:
    friend class HttpClient;

    // libcurl's write callback: collects the body up to the cap.
    static std::size_t AppendBody(char* data, std::size_t size, std::size_t count,
                                  void* self) noexcept;
    void Finish(HttpResult result) noexcept;

    std::string url_;
    HttpRequestOptions options_;
    HttpResult result_;
    HttpClient* client_ = nullptr;  // set while the client runs it
    CURL* easy_ = nullptr;          // owned while in flight; the client releases it
    std::array<char, CURL_ERROR_SIZE> errorBuffer_{};
    bool bodyTooLarge_ = false;
    bool done_ = false;
};

}  // namespace engine
