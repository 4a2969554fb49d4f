#include "platform/HONORSDKComponent.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "platform/ChannelMessages.h"

namespace KAV {

using engine::Log;

void HONORSDKComponent::HONORCommon(int eventid) {
    Log::Info("HONOR HONORCommon =>" + std::to_string(eventid));
    // Outside its hundred the id would be another channel's command.
    if (!ChannelMessages::IsEventId(eventid)) {
        Log::Error("HONORCommon: event id " + std::to_string(eventid) +
                   " is not 1 to 99; nothing is sent");
        return;
    }
    ChannelMessages::Send(GetMessageId(eventid), std::nullopt);
}

void HONORSDKComponent::HONORADInit(const std::optional<std::string>& strJson,
                                    ResultCallback callback) {
    Log::Info("HONOR AD init =>" + ChannelMessages::Shown(strJson));
    ADInitCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_INITAD), strJson);
}

void HONORSDKComponent::HONORGameCenterInit(const std::optional<std::string>& str,
                                            ResultCallback callback) {
    Log::Info("HONOR GameCenter Init =>" + ChannelMessages::Shown(str));
    GameCenterCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_INITGAMECENTER), str);
}

void HONORSDKComponent::HONORILogin(const std::optional<std::string>& strJson,
                                    ResultCallback callback) {
    Log::Info("HONOR Login =>" + ChannelMessages::Shown(strJson));
    HWLoginCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_HWLOGIN), strJson);
}

void HONORSDKComponent::HONORADVideoPlay(const std::optional<std::string>& str,
                                         ResultCallback callback) {
    Log::Info("HONOR video play  =>" + ChannelMessages::Shown(str));
    ADVideoCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_ADVIDEO), str);
}

void HONORSDKComponent::HONORADInsterVideoPlay(const std::optional<std::string>& str,
                                               ResultCallback callback) {
    Log::Info("HONOR inster video play  =>" + ChannelMessages::Shown(str));
    ADInsterVideoCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_ADINSERTVIDEO), str);
}

void HONORSDKComponent::HandlerCallBack(int eventId, const nlohmann::json& msg) {
    switch (eventId) {
        case EVENT_INITAD:
            ChannelMessages::Answer(ADInitCallback, "HONOR", eventId, msg);
            return;
        case EVENT_INITGAMECENTER:
            ChannelMessages::Answer(GameCenterCallback, "HONOR", eventId, msg);
            return;
        case EVENT_ADVIDEO:
            ChannelMessages::Answer(ADVideoCallback, "HONOR", eventId, msg);
            return;
        case EVENT_HWLOGIN:
            ChannelMessages::Answer(HWLoginCallback, "HONOR", eventId, msg);
            return;
        case EVENT_ADINSERTVIDEO:
            ChannelMessages::Answer(ADInsterVideoCallback, "HONOR", eventId, msg);
            return;
        default:
            Log::Error("PlatformMessage.PLATFORM_HONOR No EventId:" + std::to_string(eventId));
    }
}

void HONORSDKComponent::HONORADInitCallback(int code) {
    ChannelMessages::Call(ADInitCallback, code);
}
void HONORSDKComponent::HONORGameCenterCallback(int code) {
    ChannelMessages::Call(GameCenterCallback, code);
}
void HONORSDKComponent::HONORADVideoCallback(int code) {
    ChannelMessages::Call(ADVideoCallback, code);
}
void HONORSDKComponent::HONORADInsterVideoCallback(int code) {
    ChannelMessages::Call(ADInsterVideoCallback, code);
}
void HONORSDKComponent::HONORLoginCallback(int code) {
    ChannelMessages::Call(HWLoginCallback, code);
}

KAV_REGISTER(HONORSDKComponent, "HONORSDKComponent",
             .Operation("HONORCommon", &HONORSDKComponent::HONORCommon)
                 .Operation("HONORADInitCallback", &HONORSDKComponent::HONORADInitCallback)
                 .Operation("HONORGameCenterCallback", &HONORSDKComponent::HONORGameCenterCallback)
                 .Operation("HONORADVideoCallback", &HONORSDKComponent::HONORADVideoCallback)
                 .Operation("HONORADInsterVideoCallback",
                            &HONORSDKComponent::HONORADInsterVideoCallback)
                 .Operation("HONORLoginCallback", &HONORSDKComponent::HONORLoginCallback));

}  // namespace KAV
