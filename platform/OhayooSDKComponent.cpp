#include "platform/OhayooSDKComponent.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "platform/ChannelMessages.h"

namespace KAV {

using engine::Log;

void OhayooSDKComponent::OhayooCommon(int eventid) {
    Log::Info("Ohayoo OhayooCommon =>" + std::to_string(eventid));
    // Outside its hundred the id would be another channel's command.
    if (!ChannelMessages::IsEventId(eventid)) {
        Log::Error("OhayooCommon: event id " + std::to_string(eventid) +
                   " is not 1 to 99; nothing is sent");
        return;
    }
    ChannelMessages::Send(GetMessageId(eventid), std::nullopt);
}

void OhayooSDKComponent::OhayooADInit(const std::optional<std::string>& strJson,
                                      ResultCallback callback) {
    Log::Info("Ohayoo AD init =>" + ChannelMessages::Shown(strJson));
    ADInitCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_INITAD), strJson);
}

void OhayooSDKComponent::OhayooGameCenterInit(const std::optional<std::string>& str,
                                              ResultCallback callback) {
    Log::Info("Ohayoo GameCenter Init =>" + ChannelMessages::Shown(str));
    GameCenterCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_INITGAMECENTER), str);
}

void OhayooSDKComponent::OhayooLogin(const std::optional<std::string>& strJson,
                                     ResultCallback callback) {
    Log::Info("Ohayoo Login =>" + ChannelMessages::Shown(strJson));
    HWLoginCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_OYLOGIN), strJson);
}

void OhayooSDKComponent::OhayooADVideoPlay(const std::optional<std::string>& str,
                                           ResultCallback callback) {
    Log::Info("Ohayoo video play  =>" + ChannelMessages::Shown(str));
    ADVideoCallback = std::move(callback);
    ChannelMessages::Send(GetMessageId(EVENT_ADVIDEO), str);
}

void OhayooSDKComponent::HandlerCallBack(int eventId, const nlohmann::json& msg) {
    switch (eventId) {
        case EVENT_INITAD:
            ChannelMessages::Answer(ADInitCallback, "Ohayoo", eventId, msg);
            return;
        case EVENT_INITGAMECENTER:
            ChannelMessages::Answer(GameCenterCallback, "Ohayoo", eventId, msg);
            return;
        case EVENT_ADVIDEO:
            ChannelMessages::Answer(ADVideoCallback, "Ohayoo", eventId, msg);
            return;
        case EVENT_OYLOGIN:
            ChannelMessages::Answer(HWLoginCallback, "Ohayoo", eventId, msg);
            return;
        default:
            Log::Error("PlatformMessage.PLATFORM_Ohayoo No EventId:" + std::to_string(eventId));
    }
}

void OhayooSDKComponent::OhayooADInitCallback(int code) {
    ChannelMessages::Call(ADInitCallback, code);
}
void OhayooSDKComponent::OhayooGameCenterCallback(int code) {
    ChannelMessages::Call(GameCenterCallback, code);
}
void OhayooSDKComponent::OhayooADVideoCallback(int code) {
    ChannelMessages::Call(ADVideoCallback, code);
}
void OhayooSDKComponent::OhayooADInsterVideoCallback(int code) {
    ChannelMessages::Call(ADInsterVideoCallback, code);
}
void OhayooSDKComponent::OhayooLoginCallback(int code) {
    ChannelMessages::Call(HWLoginCallback, code);
}

KAV_REGISTER(OhayooSDKComponent, "OhayooSDKComponent",
             .Operation("OhayooCommon", &OhayooSDKComponent::OhayooCommon)
                 .Operation("OhayooADInitCallback", &OhayooSDKComponent::OhayooADInitCallback)
                 .Operation("OhayooGameCenterCallback",
                            &OhayooSDKComponent::OhayooGameCenterCallback)
                 .Operation("OhayooADVideoCallback", &OhayooSDKComponent::OhayooADVideoCallback)
                 .Operation("OhayooADInsterVideoCallback",
                            &OhayooSDKComponent::OhayooADInsterVideoCallback)
                 .Operation("OhayooLoginCallback", &OhayooSDKComponent::OhayooLoginCallback));

}  // namespace KAV
