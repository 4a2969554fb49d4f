#pragma once

#include <chrono>
#include <cstddef>

namespace engine {

// Limits of one request. The defaults suit the game's small calls to its own
// services on a phone-grade connection; tests shorten them.
struct HttpRequestOptions {
    static constexpr std::size_t kDefaultMaxBodyBytes = 1024 * 1024;

    // Reaching the server (DNS, TCP and TLS).
    std::chrono::milliseconds connectTimeout{10'000};
    // The whole request, from start to the last byte.
    std::chrono::milliseconds totalTimeout{30'000};
    // A transfer slower than this many bytes per second for `lowSpeedTime`
    // is given up: a connection that went silent behind a captive portal.
    long lowSpeedBytesPerSecond = 1;
    std::chrono::seconds lowSpeedTime{15};
    // Answers larger than this (after decompression) fail as connection
    // errors; nothing the game asks for comes close.
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    // Redirects followed, over http and https only; one more fails the
    // request. 0 refuses every redirect.
    long maxRedirects = 3;
};

}  // namespace engine
