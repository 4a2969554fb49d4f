/*
 * Builds the switch request, fetches it and picks two single-digit values out of the answer. Fetch
 * waits for the request without blocking, then hands the body to Read, which chooses one segment
 * by index and looks for both markers inside it. The results go straight into the caller's
 * integers, so a value that is not found simply keeps its earlier setting.
 */
#include "ad_frame/SwitchBody.h"

#include <charconv>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpQuery.h"

namespace KAV::ADFrame {
namespace {

// The digit right after the first `marker` in `segment`; -1 when the marker
// is missing, last, or followed by something else.
int DigitAfter(std::string_view segment, std::string_view marker) {
    // Just the first occurrence counts: "GGxGG2" gives -1 for "GG", and "GG12" gives 1.
    const std::size_t at = segment.find(marker);
    if (at == std::string_view::npos || at + marker.size() >= segment.size())
        return -1;
    const char c = segment[at + marker.size()];
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// The whole text must be a number that fits an int: "2x", an empty text or an overflow gives 0.
// "-1" does parse, and Read refuses it.
int IndexOf(std::string_view text) {
    int index = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    return error == std::errc() && end == text.data() + text.size() ? index : 0;
}

}  // namespace

std::string SwitchBody::RequestUrl(std::string_view service, std::string_view pkm,
                                   std::string_view canshu) {
    std::string endpoint = engine::HttpQuery::Endpoint(service, "/api/index/params");
    if (endpoint.empty())
        return endpoint;
    return engine::HttpQuery(std::move(endpoint))
        .Add("pkm", pkm)
        .Add("canshu", canshu)
        .Add("url", "new")
        .Add("yys", "yd")
        .Url();
}

bool SwitchBody::Read(std::string_view body, int& getGGType, int& GD) {
    const std::size_t amp = body.find('&');
    // Without an '&' the count is npos, which takes the whole body.
    const std::string_view segments = body.substr(0, amp);
    int index = 0;
    if (amp != std::string_view::npos) {
        std::string_view rest = body.substr(amp + 1);
        // Cuts at a second '&', so "1&x" still reads as index 1.
        rest = rest.substr(0, rest.find('&'));
        index = IndexOf(rest);
    }
    if (index < 0)
        return false;
    std::string_view segment;
    std::size_t start = 0;
    for (int i = 0;; ++i) {
        const std::size_t hash = segments.find('#', start);
        if (i == index) {
            // The last segment has no '#' after it and runs to the end.
            segment = segments.substr(start, hash == std::string_view::npos ? hash : hash - start);
            break;
        }
        if (hash == std::string_view::npos)
            return false;  // no segment at that position
        start = hash + 1;
    }
    // For "GG1#GG2GD3&1" the segment is "GG2GD3", giving 2 and 3. The markers are read
    // independently, so one may be set without the other.
    const int gg = DigitAfter(segment, "GG");
    if (gg >= 0) {
        getGGType = gg;
        engine::Log::Info("getGGType: " + std::to_string(gg));
    }
    const int gd = DigitAfter(segment, "GD");
    if (gd >= 0) {
        GD = gd;
        engine::Log::Info("GD: " + std::to_string(gd));
    }
    return gg >= 0 || gd >= 0;
}

// `url` is taken by value so that the coroutine keeps its own copy across the wait.
engine::Task SwitchBody::Fetch(std::string url, int* getGGType, int* GD) {
    if (url.empty()) {
        engine::Log::Warning("no remote switch service address is set; the switch values stay");
        co_return;
    }
    engine::HttpClient* http = engine::Engine::Current().Module<engine::HttpClient>();
    if (!http) {
        engine::Log::Warning("no HTTP client is running; the switch values stay");
        co_return;
    }
    std::shared_ptr<engine::HttpRequest> request = http->Get(url);
    co_await engine::WaitFor(request);
    const engine::HttpResult& result = request->Result();
    if (!result.Ok()) {
        engine::Log::Error("请求错误: " + result.error);
        co_return;
    }
    engine::Log::Info("请求返回: " + result.body);
    // An answer that gives no value is the service failing too (a broken
    // page, a wrong address): one warning, so it is not mistaken for a
    // switch left as it was on purpose.
    if (!Read(result.body, *getGGType, *GD))
        engine::Log::Warning("the remote switch service's answer (" +
                             std::to_string(result.body.size()) +
                             " bytes) gives neither a GG nor a GD value; the switch values stay");
}

}  // namespace KAV::ADFrame
