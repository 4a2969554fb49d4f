#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Builds a GET address from a base and (key, value) pairs kept in the order
// they were added, every key and value percent-encoded (RFC 3986: all but
// letters, digits and "-._~"), so player names with spaces, '&' or Chinese
// characters reach the server as they were typed:
//
//   HttpQuery(base).Add("name", "小 明&co").Add("level", 12).Url()
//     -> base?name=%E5%B0%8F%20%E6%98%8E%26co&level=12
//
// The pairs go after '?', or after '&' when the base has a query already,
// and before a '#fragment' if the base has one.
class HttpQuery {
public:
    explicit HttpQuery(std::string baseUrl) noexcept : base_(std::move(baseUrl)) {}

    HttpQuery& Add(std::string_view key, std::string_view value) noexcept;
    HttpQuery& Add(std::string_view key, long long value) noexcept;

    // The whole address; empty when some key or value could not be encoded
    // (over libcurl's 8 MB limit), which makes the request fail instead of
    // sending something other than what was asked.
    std::string Url() const noexcept;

    // One component percent-encoded; none when it cannot be.
    static std::optional<std::string> Escape(std::string_view text) noexcept;

    // A service's address as a setting gives it, without its trailing '/',
    // followed by `path`; empty when no address is set, so that nothing is
    // requested.
    static std::string Endpoint(std::string_view service, std::string_view path) noexcept;

private:
    std::string base_;
    std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace engine
