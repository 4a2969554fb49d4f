#include "platform/XiaoMiSDKComponent.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "platform/ChannelMessages.h"

namespace KAV {

using engine::Log;

void XiaoMiSDKComponent::XiaoMiCommon(int eventid) {
    Log::Info("XiaoMi XiaoMiCommon =>" + std::to_string(eventid));
    // Outside its hundred the id would be another channel's command.
    if (!ChannelMessages::IsEventId(eventid)) {
        Log::Error("XiaoMiCommon: event id " + std::to_string(eventid) +
                   " is not 1 to 99; nothing is sent");
        return;
    }
    ChannelMessages::Send(GetMessageId(eventid), std::nullopt);
}

void XiaoMiSDKComponent::XiaoMiADInit(const std::optional<std::string>& strJson,
                                      ResultCallback callback) {
    Log::Info("XiaoMi AD init =>" + ChannelMessages::Shown(strJson));
    ADInitCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_INITAD), strJson);
}

void XiaoMiSDKComponent::XiaoMiGameCenterInit(const std::optional<std::string>& str,
                                              ResultCallback callback) {
    Log::Info("XiaoMi GameCenter Init =>" + ChannelMessages::Shown(str));
    GameCenterCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_INITGAMECENTER), str);
}

void XiaoMiSDKComponent::XiaoMiLogin(const std::optional<std::string>& strJson,
                                     ResultCallback callback) {
    Log::Info("XiaoMi Login =>" + ChannelMessages::Shown(strJson));
    HWLoginCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_OYLOGIN), strJson);
}

void XiaoMiSDKComponent::XiaoMiADVideoPlay(const std::optional<std::string>& str,
                                           ResultCallback callback) {
    Log::Info("XiaoMi video play  =>" + ChannelMessages::Shown(str));
    ADVideoCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_ADVIDEO), str);
}

void XiaoMiSDKComponent::HandlerCallBack(int eventId, const nlohmann::json& msg) {
    switch (eventId) {
        case EVENT_INITAD:
            ChannelMessages::Answer(ADInitCallback, "XiaoMi", eventId, msg);
            return;
        case EVENT_INITGAMECENTER:
            ChannelMessages::Answer(GameCenterCallback, "XiaoMi", eventId, msg);
            return;
        case EVENT_ADVIDEO:
            ChannelMessages::Answer(ADVideoCallback, "XiaoMi", eventId, msg);
            return;
        case EVENT_OYLOGIN:
            ChannelMessages::Answer(HWLoginCallback, "XiaoMi", eventId, msg);
            return;
        default:
            Log::Error("PlatformMessage.PLATFORM_XiaoMi No EventId:" + std::to_string(eventId));
    }
}

void XiaoMiSDKComponent::XiaoMiADInitCallback(int code) {
    ChannelMessages::Call(ADInitCallback, code);
}
void XiaoMiSDKComponent::XiaoMiGameCenterCallback(int code) {
    ChannelMessages::Call(GameCenterCallback, code);
}
void XiaoMiSDKComponent::XiaoMiADVideoCallback(int code) {
    ChannelMessages::Call(ADVideoCallback, code);
}
void XiaoMiSDKComponent::XiaoMiADInsterVideoCallback(int code) {
    ChannelMessages::Call(ADInsterVideoCallback, code);
}
void XiaoMiSDKComponent::XiaoMiLoginCallback(int code) {
    ChannelMessages::Call(HWLoginCallback, code);
}

KAV_REGISTER(XiaoMiSDKComponent, "XiaoMiSDKComponent",
             .Operation("XiaoMiCommon", &XiaoMiSDKComponent::XiaoMiCommon)
                 .Operation("XiaoMiADInitCallback", &XiaoMiSDKComponent::XiaoMiADInitCallback)
                 .Operation("XiaoMiGameCenterCallback",
                            &XiaoMiSDKComponent::XiaoMiGameCenterCallback)
                 .Operation("XiaoMiADVideoCallback", &XiaoMiSDKComponent::XiaoMiADVideoCallback)
                 .Operation("XiaoMiADInsterVideoCallback",
                            &XiaoMiSDKComponent::XiaoMiADInsterVideoCallback)
                 .Operation("XiaoMiLoginCallback", &XiaoMiSDKComponent::XiaoMiLoginCallback));

}  // namespace KAV
