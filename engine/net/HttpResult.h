#pragma once

#include <string>

namespace engine {

// How an HTTP request ended. Game code mostly asks Ok(); the kinds tell a
// network that is down (retry later, play offline) from a server that
// answered with an error (our request or the service is wrong).
struct HttpResult {
    enum class Kind {
        Success,          // the server answered with a status below 400
        ConnectionError,  // no usable answer: refused, timed out, too large, cancelled...
        ProtocolError,    // the server answered with a status of 400 or more
    };

    // A request that has not finished reads as a failed one, so code that
    // looks too early takes the offline path instead of reading half a body.
    Kind kind = Kind::ConnectionError;
    int status = 0;    // the HTTP status; 0 when no answer arrived
    std::string body;  // the answer's body; empty for connection errors
    // What failed and why, for the caller's log line: "GET ADDRESS: CAUSE",
    // the address without its query or credentials. Empty on success.
    std::string error;

    bool Ok() const { return kind == Kind::Success; }
};

}  // namespace engine
