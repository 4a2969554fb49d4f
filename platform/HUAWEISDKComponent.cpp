#include "platform/HUAWEISDKComponent.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "platform/ChannelMessages.h"

namespace KAV {

using engine::Log;

void HUAWEISDKComponent::HUAWEICommon(int eventid) {
    Log::Info("HUAWEI HUAWEICommon =>" + std::to_string(eventid));
    // Outside its hundred the id would be another channel's command.
    if (!ChannelMessages::IsEventId(eventid)) {
        Log::Error("HUAWEICommon: event id " + std::to_string(eventid) +
                   " is not 1 to 99; nothing is sent");
        return;
    }
    ChannelMessages::Send(GetMessageId(eventid), std::nullopt);
}

void HUAWEISDKComponent::HUAWEIADInit(const std::optional<std::string>& strJson,
                                      ResultCallback callback) {
    Log::Info("HUAWEI AD init =>" + ChannelMessages::Shown(strJson));
    ADInitCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_INITAD), strJson);
}

void HUAWEISDKComponent::HUAWEIGameCenterInit(const std::optional<std::string>& str,
                                              ResultCallback callback) {
    Log::Info("HUAWEI GameCenter Init =>" + ChannelMessages::Shown(str));
    GameCenterCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_INITGAMECENTER), str);
}

void HUAWEISDKComponent::HUAWEILogin(const std::optional<std::string>& strJson,
                                     ResultCallback callback) {
    Log::Info("HUAWEI Login =>" + ChannelMessages::Shown(strJson));
    HWLoginCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_HWLOGIN), strJson);
}

void HUAWEISDKComponent::HUAWEIADVideoPlay(const std::optional<std::string>& str,
                                           ResultCallback callback) {
    Log::Info("HUAWEI video play  =>" + ChannelMessages::Shown(str));
    ADVideoCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_ADVIDEO), str);
}

void HUAWEISDKComponent::HUAWEIADInsterVideoPlay(const std::optional<std::string>& str,
                                                 ResultCallback callback) {
    Log::Info("HUAWEI inster video play  =>" + ChannelMessages::Shown(str));
    ADInsterVideoCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_ADINSERTVIDEO), str);
}

void HUAWEISDKComponent::HandlerCallBack(int eventId, const nlohmann::json& msg) {
    switch (eventId) {
        case EVENT_INITAD:
            ChannelMessages::Answer(ADInitCallback, "HUAWEI", eventId, msg);
            return;
        case EVENT_INITGAMECENTER:
            ChannelMessages::Answer(GameCenterCallback, "HUAWEI", eventId, msg);
            return;
        case EVENT_ADVIDEO:
            ChannelMessages::Answer(ADVideoCallback, "HUAWEI", eventId, msg);
            return;
        case EVENT_HWLOGIN:
            ChannelMessages::Answer(HWLoginCallback, "HUAWEI", eventId, msg);
            return;
        case EVENT_ADINSERTVIDEO:
            ChannelMessages::Answer(ADInsterVideoCallback, "HUAWEI", eventId, msg);
            return;
        default:
            Log::Error("PlatformMessage.PLATFORM_HUAWEI No EventId:" + std::to_string(eventId));
    }
}

void HUAWEISDKComponent::HUAWEIADInitCallback(int code) {
    ChannelMessages::Call(ADInitCallback, code);
}
void HUAWEISDKComponent::HUAWEIGameCenterCallback(int code) {
    ChannelMessages::Call(GameCenterCallback, code);
}
void HUAWEISDKComponent::HUAWEIADVideoCallback(int code) {
    ChannelMessages::Call(ADVideoCallback, code);
}
void HUAWEISDKComponent::HUAWEIADInsterVideoCallback(int code) {
    ChannelMessages::Call(ADInsterVideoCallback, code);
}
void HUAWEISDKComponent::HUAWEILoginCallback(int code) {
    ChannelMessages::Call(HWLoginCallback, code);
}

KAV_REGISTER(HUAWEISDKComponent, "HUAWEISDKComponent",
             .Operation("HUAWEICommon", &HUAWEISDKComponent::HUAWEICommon)
                 .Operation("HUAWEIADInitCallback", &HUAWEISDKComponent::HUAWEIADInitCallback)
                 .Operation("HUAWEIGameCenterCallback",
                            &HUAWEISDKComponent::HUAWEIGameCenterCallback)
                 .Operation("HUAWEIADVideoCallback", &HUAWEISDKComponent::HUAWEIADVideoCallback)
                 .Operation("HUAWEIADInsterVideoCallback",
                            &HUAWEISDKComponent::HUAWEIADInsterVideoCallback)
                 .Operation("HUAWEILoginCallback", &HUAWEISDKComponent::HUAWEILoginCallback));

}  // namespace KAV
