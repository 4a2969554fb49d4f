#include "platform/VIVOSDKComponent.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "platform/ChannelMessages.h"

namespace KAV {

using engine::Log;

void VIVOSDKComponent::VIVOCommon(int eventid) {
    Log::Info("VIVO VIVOCommon =>" + std::to_string(eventid));
    // Outside its hundred the id would be another channel's command.
    if (!ChannelMessages::IsEventId(eventid)) {
        Log::Error("VIVOCommon: event id " + std::to_string(eventid) +
                   " is not 1 to 99; nothing is sent");
        return;
    }
    ChannelMessages::Send(GetMessageId(eventid), std::nullopt);
}

void VIVOSDKComponent::VIVOADInit(const std::optional<std::string>& strJson,
                                  ResultCallback callback) {
    Log::Info("VIVO AD init =>" + ChannelMessages::Shown(strJson));
    ADInitCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_INITAD), strJson);
}

void VIVOSDKComponent::VIVOGameCenterInit(const std::optional<std::string>& str,
                                          ResultCallback callback) {
    Log::Info("VIVO GameCenter Init =>" + ChannelMessages::Shown(str));
    GameCenterCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_INITGAMECENTER), str);
}

void VIVOSDKComponent::VIVOADVideoPlay(const std::optional<std::string>& str,
                                       ResultCallback callback) {
    Log::Info("VIVO video play  =>" + ChannelMessages::Shown(str));
    ADVideoCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_ADVIDEO), str);
}

void VIVOSDKComponent::VIVOADInsterVideoPlay(const std::optional<std::string>& str,
                                             ResultCallback callback) {
    Log::Info("VIVO inster video play  =>" + ChannelMessages::Shown(str));
    ADInsterVideoCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_ADINSERTVIDEO), str);
}

void VIVOSDKComponent::HandlerCallBack(int eventId, const nlohmann::json& msg) {
    switch (eventId) {
        case EVENT_INITAD:
            ChannelMessages::Answer(ADInitCallback, "VIVO", eventId, msg);
            return;
        case EVENT_INITGAMECENTER:
            ChannelMessages::Answer(GameCenterCallback, "VIVO", eventId, msg);
            return;
        case EVENT_ADVIDEO:
            ChannelMessages::Answer(ADVideoCallback, "VIVO", eventId, msg);
            return;
        case EVENT_ADINSERTVIDEO:
            ChannelMessages::Answer(ADInsterVideoCallback, "VIVO", eventId, msg);
            return;
        default:
            Log::Error("PlatformMessage.PLATFORM_VIVO No EventId:" + std::to_string(eventId));
    }
}

void VIVOSDKComponent::VIVOADInitCallback(int code) {
    ChannelMessages::Call(ADInitCallback, code);
}
void VIVOSDKComponent::VIVOGameCenterCallback(int code) {
    ChannelMessages::Call(GameCenterCallback, code);
}
void VIVOSDKComponent::VIVOADVideoCallback(int code) {
    ChannelMessages::Call(ADVideoCallback, code);
}
void VIVOSDKComponent::VIVOADInsterVideoCallback(int code) {
    ChannelMessages::Call(ADInsterVideoCallback, code);
}

KAV_REGISTER(VIVOSDKComponent, "VIVOSDKComponent",
             .Operation("VIVOCommon", &VIVOSDKComponent::VIVOCommon)
                 .Operation("VIVOADInitCallback", &VIVOSDKComponent::VIVOADInitCallback)
                 .Operation("VIVOGameCenterCallback", &VIVOSDKComponent::VIVOGameCenterCallback)
                 .Operation("VIVOADVideoCallback", &VIVOSDKComponent::VIVOADVideoCallback)
                 .Operation("VIVOADInsterVideoCallback",
                            &VIVOSDKComponent::VIVOADInsterVideoCallback));

}  // namespace KAV
