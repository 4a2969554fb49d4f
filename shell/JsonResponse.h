#pragma once

#include <optional>
#include <string_view>

namespace KAV {

// A server's reply with a code and a status ("code", "status").
struct JsonResponse {
    int code = 0;
    int status = 0;

    // The reply read from JSON text; none when the text is not a JSON
    // object. A missing or non-integer member reads as 0.
    static std::optional<JsonResponse> FromJson(std::string_view text);
};

}  // namespace KAV
