#include "engine/net/HttpRequest.h"

#include <utility>

#include "engine/net/HttpClient.h"

namespace engine {

HttpRequest::HttpRequest(Key, std::string url, const HttpRequestOptions& options)
    : url_(std::move(url)), options_(options) {}

HttpRequest::~HttpRequest() {
    // The client holds every request it runs, so a dying request has no
    // handle left; this only guards against that rule being broken.
    if (easy_ != nullptr)
        curl_easy_cleanup(easy_);
}

void HttpRequest::Cancel() noexcept {
    if (client_ != nullptr)
        client_->Cancel(*this);
}

std::size_t HttpRequest::AppendBody(char* data, std::size_t size, std::size_t count,
                                    void* self) noexcept {
    auto* request = static_cast<HttpRequest*>(self);
    const std::size_t bytes = size * count;  // libcurl passes size 1 for body data
    std::string& body = request->result_.body;
    // body.size() never exceeds the cap, so the subtraction cannot wrap.
    if (bytes > request->options_.maxBodyBytes - body.size()) {
        request->bodyTooLarge_ = true;
        return 0;  // a short count makes libcurl abort the transfer
    }
    try {
        body.append(data, bytes);
    } catch (...) {
        return 0;  // out of memory: abort rather than let an exception cross C code
    }
    return bytes;
}

void HttpRequest::Finish(HttpResult result) noexcept {
    result_ = std::move(result);
    client_ = nullptr;
    done_ = true;
}

}  // namespace engine
