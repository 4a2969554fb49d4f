#include "platform/OPPOSDKComponent.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "platform/ChannelMessages.h"

namespace KAV {

using engine::Log;

void OPPOSDKComponent::OPPOCommon(int eventid) {
    Log::Info("OPPO OPPOCommon =>" + std::to_string(eventid));
    // Outside its hundred the id would be another channel's command.
    if (!ChannelMessages::IsEventId(eventid)) {
        Log::Error("OPPOCommon: event id " + std::to_string(eventid) +
                   " is not 1 to 99; nothing is sent");
        return;
    }
    ChannelMessages::Send(GetMessageId(eventid), std::nullopt);
}

void OPPOSDKComponent::OPPOADInit(const std::optional<std::string>& strJson,
                                  ResultCallback callback) {
    Log::Info("OPPO AD init =>" + ChannelMessages::Shown(strJson));
    ADInitCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_INITAD), strJson);
}

void OPPOSDKComponent::OPPOGameCenterInit(const std::optional<std::string>& str,
                                          ResultCallback callback) {
    Log::Info("OPPO GameCenter Init =>" + ChannelMessages::Shown(str));
    GameCenterCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_INITGAMECENTER), str);
}

void OPPOSDKComponent::OPPOADVideoPlay(const std::optional<std::string>& str,
                                       ResultCallback callback) {
    Log::Info("OPPO video play  =>" + ChannelMessages::Shown(str));
    ADVideoCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_ADVIDEO), str);
}

void OPPOSDKComponent::OPPOADInsterVideoPlay(const std::optional<std::string>& str,
                                             ResultCallback callback) {
    Log::Info("OPPO inster video play  =>" + ChannelMessages::Shown(str));
    ADInsterVideoCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_ADINSERTVIDEO), str);
}

void OPPOSDKComponent::HandlerCallBack(int eventId, const nlohmann::json& msg) {
    switch (eventId) {
        case EVENT_INITAD:
            ChannelMessages::Answer(ADInitCallback, "OPPO", eventId, msg);
            return;
        case EVENT_INITGAMECENTER:
            ChannelMessages::Answer(GameCenterCallback, "OPPO", eventId, msg);
            return;
        case EVENT_ADVIDEO:
            ChannelMessages::Answer(ADVideoCallback, "OPPO", eventId, msg);
            return;
        case EVENT_ADINSERTVIDEO:
            ChannelMessages::Answer(ADInsterVideoCallback, "OPPO", eventId, msg);
            return;
        default:
            Log::Error("PlatformMessage.PLATFORM_OPPO No EventId:" + std::to_string(eventId));
    }
}

void OPPOSDKComponent::OPPOADInitCallback(int code) {
    ChannelMessages::Call(ADInitCallback, code);
}
void OPPOSDKComponent::OPPOGameCenterCallback(int code) {
    ChannelMessages::Call(GameCenterCallback, code);
}
void OPPOSDKComponent::OPPOADVideoCallback(int code) {
    ChannelMessages::Call(ADVideoCallback, code);
}
void OPPOSDKComponent::OPPOADInsterVideoCallback(int code) {
    ChannelMessages::Call(ADInsterVideoCallback, code);
}

KAV_REGISTER(OPPOSDKComponent, "OPPOSDKComponent",
             .Operation("OPPOCommon", &OPPOSDKComponent::OPPOCommon)
                 .Operation("OPPOADInitCallback", &OPPOSDKComponent::OPPOADInitCallback)
                 .Operation("OPPOGameCenterCallback", &OPPOSDKComponent::OPPOGameCenterCallback)
                 .Operation("OPPOADVideoCallback", &OPPOSDKComponent::OPPOADVideoCallback)
                 .Operation("OPPOADInsterVideoCallback",
                            &OPPOSDKComponent::OPPOADInsterVideoCallback));

}  // namespace KAV
