#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/Callbacks.h"

namespace KAV {

// What the six channel components share: sending a command through the
// bridge, and handing a platform answer's result code to a stored callback.
class ChannelMessages {
public:
    ChannelMessages() = delete;

    // Event ids of a channel fit in its hundred: 1 to 99.
    static bool IsEventId(int eventid) { return eventid >= 1 && eventid <= 99; }

    // Sends through GameEntry::CommonSDK (a warning when it is not there).
    static void Send(int iMsgId, const std::optional<std::string>& strJson);

    // Calls `callback` with the answer's "iPararm1" when the callback is set.
    // An answer without a result code calls nothing (a warning): it says
    // neither success nor failure.
    static void Answer(const ResultCallback& callback, std::string_view channel, int eventId,
                       const nlohmann::json& msg);

    // Calls `callback` with `code` when it is set. It runs on a copy, so a
    // callback that sends a new request of its own kind (and so replaces
    // itself) finishes safely.
    static void Call(ResultCallback callback, int code);

    // A request's text in its log line: a null text shows as nothing.
    static std::string Shown(const std::optional<std::string>& text) { return text.value_or(""); }
};

}  // namespace KAV
