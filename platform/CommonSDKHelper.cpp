#include "platform/CommonSDKHelper.h"

#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/net/Json.h"
#include "platform/ChannelComponent.h"
#include "platform/GameEntry.h"
#include "platform/PlatformMessage.h"

namespace KAV {

using engine::Json;
using engine::Log;

namespace {

// GetInt gives its fallback for anything but an integer within int's range;
// two different fallbacks tell the two apart.
bool HoldsInt(const nlohmann::json& msg, std::string_view key) {
    return Json::GetInt(msg, key, 0) == Json::GetInt(msg, key, 1);
}

// Why a delivered text cannot be a message; none when it can.
std::optional<std::string> Fault(const std::optional<nlohmann::json>& msg) {
    if (!msg || !msg->is_object())
        return "not a JSON object";
    if (!Json::Member(*msg, "iMsgId"))
        return "no \"iMsgId\"";
    if (!HoldsInt(*msg, "iMsgId"))
        return "\"iMsgId\" is not an integer";
    if (Json::Member(*msg, "iPararm1") && !HoldsInt(*msg, "iPararm1"))
        return "\"iPararm1\" is not an integer";
    return std::nullopt;
}

}  // namespace

void CommonSDKHelper::OnMessageFromPlatform2Game(const std::string& strJson) {
    // The text comes from outside the game: checked whole before anything
    // reads it, and only its length goes to the log.
    if (strJson.size() > kMaxMessageBytes) {
        Log::Warning("platform message dropped: " + std::to_string(strJson.size()) +
                     " bytes is too long");
        return;
    }
    std::optional<nlohmann::json> msg = Json::ParseOrNone(strJson, kMaxMessageBytes);
    if (const std::optional<std::string> fault = Fault(msg)) {
        Log::Warning("platform message dropped: " + *fault + " (" + std::to_string(strJson.size()) +
                     " bytes)");
        return;
    }
    msgQueue.push_back(std::move(*msg));
}

void CommonSDKHelper::OnUpdate() {
    // The messages queued before this pass, in arrival order. One queued by a
    // callback during the pass waits for the next frame, so a callback that
    // answers itself cannot keep the pass from ending.
    for (std::size_t n = msgQueue.size(); n > 0 && !msgQueue.empty(); --n) {
        const nlohmann::json msg = std::move(msgQueue.front());
        msgQueue.pop_front();
        Dispatch(msg);
    }
}

void CommonSDKHelper::Dispatch(const nlohmann::json& msg) {
    // The hundreds of a message id are its channel's number; an id of no
    // channel (below 100, or past the last channel) is dropped without a line.
    const int id = Json::GetInt(msg, "iMsgId", 0);
    const int channel = id / 100;
    if (id < 100 || channel > PlatformMessage::PLATFORM_HONOR)
        return;
    ChannelComponent* component = GameEntry::Channel(channel);
    if (!component) {
        Log::Warning("platform message " + std::to_string(id) +
                     " dropped: its channel component is not there");
        return;
    }
    // A callback is game code; whatever it throws stops at this message and
    // the rest of the queue is handled as usual.
    try {
        component->HandlerCallBack(id % 100, msg);
    } catch (const std::exception& e) {
        Log::Error("platform message " + std::to_string(id) + ": its callback failed: " + e.what());
    } catch (...) {
        Log::Error("platform message " + std::to_string(id) + ": its callback failed");
    }
}

KAV_REGISTER(CommonSDKHelper, "CommonSDKHelper",
             .Operation("OnMessageFromPlatform2Game",
                        &CommonSDKHelper::OnMessageFromPlatform2Game));

}  // namespace KAV
