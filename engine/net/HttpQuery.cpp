/*
 * Joins a base address and its pairs into one URL. Add() stores the text raw and Url() escapes it
 * on each call, so one component that cannot be encoded empties the whole result.
 */
#include "engine/net/HttpQuery.h"

#include <curl/curl.h>

#include <climits>

namespace engine {

HttpQuery& HttpQuery::Add(std::string_view key, std::string_view value) noexcept {
    pairs_.emplace_back(std::string(key), std::string(value));
    return *this;
}

HttpQuery& HttpQuery::Add(std::string_view key, long long value) noexcept {
    return Add(key, std::to_string(value));
}

std::optional<std::string> HttpQuery::Escape(std::string_view text) noexcept {
    // libcurl reads a length of 0 as "use strlen", and a view need not end in
    // a NUL, so empty text never reaches it.
    if (text.empty())
        return std::string();
    // libcurl takes the length as an int, so a larger size would not survive the cast below.
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    // The handle argument has been unused since libcurl 7.82.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr)
        return std::nullopt;
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

std::string HttpQuery::Url() const noexcept {
    if (pairs_.empty())
        return base_;
    // The fragment is split off first, so a '?' inside it does not count as a query: "a#b?c" with
    // x=1 gives "a?x=1#b?c".
    const std::size_t hash = base_.find('#');
    const std::string_view head = std::string_view(base_).substr(0, hash);
    const std::string_view fragment =
        hash == std::string::npos ? std::string_view() : std::string_view(base_).substr(hash);

    std::string url(head);
    const std::size_t question = head.find('?');
    const bool endsOpen = !head.empty() && (head.back() == '?' || head.back() == '&');
    // '\0' stands for no separator before the first pair: "a?" and "a?b=1&" already end in one,
    // while "a?b=1" needs '&'.
    char separator = question == std::string_view::npos ? '?' : '&';
    if (endsOpen)
        separator = '\0';
    for (const auto& [key, value] : pairs_) {
        const auto k = Escape(key);
        const auto v = Escape(value);
        if (!k || !v)
            return std::string();
        if (separator != '\0')
            url += separator;
        url += *k;
        url += '=';
        url += *v;
        separator = '&';
    }
    url += fragment;
    return url;
}

std::string HttpQuery::Endpoint(std::string_view service, std::string_view path) noexcept {
    // Every trailing slash goes, and `path` must bring its own: "host//" and "/api" give
    // "host/api". A service of slashes alone counts as unset.
    while (!service.empty() && service.back() == '/')
        service.remove_suffix(1);
    if (service.empty())
        return {};
    std::string url(service);
    url += path;
    return url;
}

}  // namespace engine
