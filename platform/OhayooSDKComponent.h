#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Callbacks.h"
#include "engine/core/Component.h"

namespace KAV {

// The Ohayoo channel (message ids 401-499): turns the game's requests
// into commands for the platform layer, and the platform's answers into calls
// of the callback stored with the latest request of that kind. It has no interstitial-video
// request: its `ADInsterVideoCallback` is set by nothing and no answer uses it.
class OhayooSDKComponent : public engine::Component {
public:
    static constexpr int EVENT_INITAD = 1;
    static constexpr int EVENT_INITGAMECENTER = 2;
    static constexpr int EVENT_ADBANNER = 3;
    static constexpr int EVENT_ADINSERT = 4;
    static constexpr int EVENT_ADVIDEO = 5;
    static constexpr int EVENT_ADKAIPING = 6;  // splash ad
    static constexpr int EVENT_OYLOGIN = 7;
    static constexpr int EVENT_SwitchAccount = 8;
    static constexpr int EVENT_SwitchBindAccount = 9;
    static constexpr int EVENT_OPENPRIVACY = 10;

    // The callback of the latest request of each kind; empty until one is made.
    ResultCallback ADInitCallback;
    ResultCallback GameCenterCallback;
    ResultCallback ADVideoCallback;
    ResultCallback ADInsterVideoCallback;
    ResultCallback HWLoginCallback;

    // Requests: each writes its log line, stores its callback and sends
    // 400 + its event id with the text as the command's JSON text.
    void OhayooCommon(int eventid);
    void OhayooADInit(const std::optional<std::string>& strJson, ResultCallback callback);
    void OhayooGameCenterInit(const std::optional<std::string>& str, ResultCallback callback);
    void OhayooLogin(const std::optional<std::string>& strJson, ResultCallback callback);
    void OhayooADVideoPlay(const std::optional<std::string>& str, ResultCallback callback);

    int GetMessageId(int id) const { return 400 + id; }

    // The bridge's dispatch: an answer for event 1, 2, 5, 7 calls the stored
    // callback with its result code; any other event is reported.
    void HandlerCallBack(int eventId, const nlohmann::json& msg);

    // The same effect as an answer with `code`.
    void OhayooADInitCallback(int code);
    void OhayooGameCenterCallback(int code);
    void OhayooADVideoCallback(int code);
    void OhayooADInsterVideoCallback(int code);
    void OhayooLoginCallback(int code);
};

}  // namespace KAV
