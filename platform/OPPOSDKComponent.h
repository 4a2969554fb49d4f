#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Callbacks.h"
#include "engine/core/Component.h"

namespace KAV {

// The OPPO channel (message ids 101-199): turns the game's requests
// into commands for the platform layer, and the platform's answers into calls
// of the callback stored with the latest request of that kind. It has no login.
class OPPOSDKComponent : public engine::Component {
public:
    static constexpr int EVENT_INITAD = 1;
    static constexpr int EVENT_INITGAMECENTER = 2;
    static constexpr int EVENT_ADBANNER = 3;
    static constexpr int EVENT_ADINSERT = 4;
    static constexpr int EVENT_ADVIDEO = 5;
    static constexpr int EVENT_ADKAIPING = 6;  // splash ad
    static constexpr int EVENT_OPPOLOGIN = 7;
    static constexpr int EVENT_ADINSERTVIDEO = 8;
    static constexpr int EVENT_ADNATIVEADVERSE = 9;
    static constexpr int EVENT_ADNATIVEBANNER = 10;
    static constexpr int EVENT_ADICON = 11;
    static constexpr int EVENT_MORE = 12;

    // The callback of the latest request of each kind; empty until one is made.
    ResultCallback ADInitCallback;
    ResultCallback GameCenterCallback;
    ResultCallback ADVideoCallback;
    ResultCallback ADInsterVideoCallback;

    // Requests: each writes its log line, stores its callback and sends
    // 100 + its event id with the text as the command's JSON text.
    void OPPOCommon(int eventid);
    void OPPOADInit(const std::optional<std::string>& strJson, ResultCallback callback);
    void OPPOGameCenterInit(const std::optional<std::string>& str, ResultCallback callback);
    void OPPOADVideoPlay(const std::optional<std::string>& str, ResultCallback callback);
    void OPPOADInsterVideoPlay(const std::optional<std::string>& str, ResultCallback callback);

    int GetMessageId(int id) const { return 100 + id; }

    // The bridge's dispatch: an answer for event 1, 2, 5, 8 calls the stored
    // callback with its result code; any other event is reported.
    void HandlerCallBack(int eventId, const nlohmann::json& msg);

    // The same effect as an answer with `code`.
    void OPPOADInitCallback(int code);
    void OPPOGameCenterCallback(int code);
    void OPPOADVideoCallback(int code);
    void OPPOADInsterVideoCallback(int code);
};

}  // namespace KAV
