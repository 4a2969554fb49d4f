/*
 * Links the channel components to the bridge and keeps no state of its own. Send looks the bridge
 * up for each command and does not queue, so a command sent while none is registered is lost.
 * Answer extracts the result code and leaves the call itself to Call.
 */
#include "platform/ChannelMessages.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/net/Json.h"
#include "platform/CommonSDKComponent.h"
#include "platform/GameEntry.h"

namespace KAV {

using engine::Log;

void ChannelMessages::Send(int iMsgId, const std::optional<std::string>& strJson) {
    CommonSDKComponent* bridge = GameEntry::CommonSDK();
    if (!bridge) {
        Log::Warning("no CommonSDK: command " + std::to_string(iMsgId) + " is not sent");
        return;
    }
    bridge->SendGameMessageToPlatform(iMsgId, strJson);
}

void ChannelMessages::Answer(const ResultCallback& callback, std::string_view channel, int eventId,
                             const nlohmann::json& msg) {
    // The delivery has made sure a present code is an integer within int's range.
    if (!engine::Json::Member(msg, "iPararm1")) {
        Log::Warning(std::string(channel) + " answer for event " + std::to_string(eventId) +
                     " has no \"iPararm1\"; nothing is called");
        return;
    }
    // A code of 0 is passed on like any other, which is why absence is tested separately above.
    Call(callback, engine::Json::GetInt(msg, "iPararm1", 0));
}

void ChannelMessages::Call(ResultCallback callback, int code) {
    if (callback)
        callback(code);
}

}  // namespace KAV
