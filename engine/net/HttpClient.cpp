#include "engine/net/HttpClient.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr const char* kUserAgent = "kav-game/0.1";
// Only the web: an address from a server or a data file must not make us
// read local files or speak other protocols.
constexpr const char* kProtocols = "http,https";

// libcurl's process-wide set-up, done once however many clients come and go.
// It is never undone: other code in the process may still use libcurl.
bool CurlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// The address as the log may show it: query strings carry player ids and
// tokens, and user:password@ would be worse.
std::string ForLog(std::string_view url) {
    std::string_view rest = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = rest.find("://");
    const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t hostEnd = std::min(rest.find('/', hostStart), rest.size());
    const std::size_t at = rest.substr(hostStart, hostEnd - hostStart).rfind('@');
    if (at == std::string_view::npos)
        return std::string(rest);
    return std::string(rest.substr(0, hostStart)) + std::string(rest.substr(hostStart + at + 1));
}

long Milliseconds(std::chrono::milliseconds duration) {
    return static_cast<long>(
        std::clamp<std::chrono::milliseconds::rep>(duration.count(), 0, LONG_MAX));
}

// The error text of a failed request, which its caller's log line carries:
// what was asked (without the query or credentials) and why it failed.
std::string Describe(std::string_view url, std::string_view why) {
    return fmt::format("GET {}: {}", ForLog(url), why);
}

HttpResult Failure(std::string_view url, std::string_view why) {
    HttpResult result;
    result.kind = HttpResult::Kind::ConnectionError;
    result.error = Describe(url, why);
    return result;
}

}  // namespace

HttpClient::HttpClient(Engine& engine) : engine_(engine) {
    if (CurlReady())
        multi_ = curl_multi_init();
    if (multi_ == nullptr)
        Log::Error("HTTP is unavailable: libcurl did not start");
    engine_.AddService(FramePhase::AsyncCompletions, this);
}

HttpClient::~HttpClient() {
    engine_.RemoveService(FramePhase::AsyncCompletions, this);
    // Whoever still awaits a request sees it fail rather than wait forever.
    while (!inFlight_.empty()) {
        if (auto request = Release(*inFlight_.back()))
            request->Finish(Failure(request->url_, "HTTP client shut down"));
    }
    if (multi_ != nullptr)
        curl_multi_cleanup(multi_);
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url,
                                             const HttpRequestOptions& options) noexcept {
    // Running out of memory this early ends the game through noexcept: there
    // is no request yet to report it on.
    auto request = std::make_shared<HttpRequest>(HttpRequest::Key{}, std::move(url), options);
    auto fail = [&](std::string_view why) {
        if (request->easy_ != nullptr)
            curl_easy_cleanup(request->easy_);
        request->easy_ = nullptr;
        request->Finish(Failure(request->url_, why));
        return request;
    };

    if (multi_ == nullptr)
        return fail("HTTP is unavailable");
    // libcurl reads the address up to its first NUL and would fetch
    // something other than what was asked for.
    if (request->url_.find('\0') != std::string::npos)
        return fail("the address contains a NUL byte");
    request->easy_ = curl_easy_init();
    if (request->easy_ == nullptr)
        return fail("could not create a transfer");
    if (!Configure(*request))
        return fail("could not set up the transfer");
    try {
        inFlight_.push_back(request);
    } catch (...) {
        return fail("out of memory");
    }
    if (curl_multi_add_handle(multi_, request->easy_) != CURLM_OK) {
        inFlight_.pop_back();
        return fail("could not start the transfer");
    }
    request->client_ = this;
    return request;
}

bool HttpClient::Configure(HttpRequest& request) noexcept {
    CURL* easy = request.easy_;
    const HttpRequestOptions& o = request.options_;
    bool ok = true;
    auto set = [&](CURLoption option, auto value) {
        if (ok && curl_easy_setopt(easy, option, value) != CURLE_OK)
            ok = false;
    };
    set(CURLOPT_URL, request.url_.c_str());
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_PROTOCOLS_STR, kProtocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    // Following stays on so that a redirect past the limit (or any, at 0)
    // fails the request instead of passing the 3xx page off as the answer.
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, o.maxRedirects);
    set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(o.connectTimeout));
    set(CURLOPT_TIMEOUT_MS, Milliseconds(o.totalTimeout));
    set(CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytesPerSecond);
    set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(o.lowSpeedTime.count()));
    // No signals: libcurl must not raise SIGALRM around DNS lookups in a
    // process whose main loop it does not own.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_USERAGENT, kUserAgent);
    // Every encoding libcurl can decode; the body cap counts decoded bytes,
    // so a small compressed answer cannot unpack into a huge one.
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_WRITEFUNCTION, &HttpRequest::AppendBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&request));
    set(CURLOPT_ERRORBUFFER, request.errorBuffer_.data());
    set(CURLOPT_PRIVATE, static_cast<void*>(&request));
    return ok;
}

void HttpClient::Cancel(HttpRequest& request) noexcept {
    if (auto kept = Release(request))
        kept->Finish(Failure(kept->url_, "cancelled"));
}

void HttpClient::CancelAll() noexcept {
    while (!inFlight_.empty())
        Cancel(*inFlight_.back());
}

void HttpClient::WaitForActivity(std::chrono::milliseconds limit) noexcept {
    if (multi_ == nullptr || inFlight_.empty())
        return;
    const auto ms = std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, INT_MAX);
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(ms), nullptr);
}

void HttpClient::RunPhase(FramePhase phase, Engine&) {
    if (phase == FramePhase::AsyncCompletions)
        Poll();
}

void HttpClient::Poll() noexcept {
    if (multi_ == nullptr || inFlight_.empty())
        return;
    int running = 0;
    const CURLMcode code = curl_multi_perform(multi_, &running);
    if (code != CURLM_OK) {
        // Only out of memory or a broken handle gets here; the requests'
        // own timeouts still end them on a later frame if it recovers.
        Log::Error(fmt::format("HTTP polling failed: {}", curl_multi_strerror(code)));
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        // The message dies with its handle: copy what is needed first.
        if (message->msg == CURLMSG_DONE)
            Complete(message->easy_handle, message->data.result);
    }
}

void HttpClient::Complete(CURL* easy, CURLcode code) noexcept {
    void* self = nullptr;
    long status = 0;
    if (curl_easy_getinfo(easy, CURLINFO_PRIVATE, &self) != CURLE_OK || self == nullptr)
        return;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    std::shared_ptr<HttpRequest> request = Release(*static_cast<HttpRequest*>(self));
    if (!request)
        return;

    HttpResult result;
    result.status = static_cast<int>(status);
    if (code == CURLE_OK) {
        result.body = std::move(request->result_.body);
        if (status >= 400) {
            result.kind = HttpResult::Kind::ProtocolError;
            result.error =
                Describe(request->url_, fmt::format("the server answered HTTP {}", status));
        } else {
            result.kind = HttpResult::Kind::Success;
        }
    } else {
        result.kind = HttpResult::Kind::ConnectionError;
        if (request->bodyTooLarge_) {
            result.error = Describe(request->url_, fmt::format("response body exceeds {} bytes",
                                                               request->options_.maxBodyBytes));
        } else {
            // libcurl's own sentence names the host, port and cause; the
            // short text for the code is the fallback.
            const auto& buffer = request->errorBuffer_;
            std::string_view detail(buffer.data(), strnlen(buffer.data(), buffer.size()));
            while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r'))
                detail.remove_suffix(1);
            result.error =
                Describe(request->url_,
                         detail.empty() ? std::string_view(curl_easy_strerror(code)) : detail);
        }
    }
    request->Finish(std::move(result));
}

std::shared_ptr<HttpRequest> HttpClient::Release(HttpRequest& request) noexcept {
    auto it = std::find_if(inFlight_.begin(), inFlight_.end(),
                           [&](const auto& r) { return r.get() == &request; });
    if (it == inFlight_.end())
        return nullptr;
    std::shared_ptr<HttpRequest> kept = std::move(*it);
    inFlight_.erase(it);
    curl_multi_remove_handle(multi_, kept->easy_);
    curl_easy_cleanup(kept->easy_);
    kept->easy_ = nullptr;
    kept->client_ = nullptr;
    return kept;
}

}  // namespace engine
