#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Callbacks.h"
#include "engine/core/Component.h"

namespace KAV {

// The HUAWEI channel (message ids 301-399): turns the game's requests
// into commands for the platform layer, and the platform's answers into calls
// of the callback stored with the latest request of that kind.
class HUAWEISDKComponent : public engine::Component {
public:
    static constexpr int EVENT_INITAD = 1;
    static constexpr int EVENT_INITGAMECENTER = 2;
    static constexpr int EVENT_ADBANNER = 3;
    static constexpr int EVENT_ADINSERT = 4;
    static constexpr int EVENT_ADVIDEO = 5;
    static constexpr int EVENT_ADKAIPING = 6;  // splash ad
    static constexpr int EVENT_HWLOGIN = 7;
    static constexpr int EVENT_ADINSERTVIDEO = 8;

    // The callback of the latest request of each kind; empty until one is made.
    ResultCallback ADInitCallback;
    ResultCallback GameCenterCallback;
    ResultCallback ADVideoCallback;
    ResultCallback ADInsterVideoCallback;
    ResultCallback HWLoginCallback;

    // Requests: each writes its log line, stores its callback and sends
    // 300 + its event id with the text as the command's JSON text.
    void HUAWEICommon(int eventid);
    void HUAWEIADInit(const std::optional<std::string>& strJson, ResultCallback callback);
    void HUAWEIGameCenterInit(const std::optional<std::string>& str, ResultCallback callback);
    void HUAWEILogin(const std::optional<std::string>& strJson, ResultCallback callback);
    void HUAWEIADVideoPlay(const std::optional<std::string>& str, ResultCallback callback);
    void HUAWEIADInsterVideoPlay(const std::optional<std::string>& str, ResultCallback callback);

    int GetMessageId(int id) const { return 300 + id; }

    // The bridge's dispatch: an answer for event 1, 2, 5, 7, 8 calls the stored
    // callback with its result code; any other event is reported.
    void HandlerCallBack(int eventId, const nlohmann::json& msg);

    // The same effect as an answer with `code`.
    void HUAWEIADInitCallback(int code);
    void HUAWEIGameCenterCallback(int code);
    void HUAWEIADVideoCallback(int code);
    void HUAWEIADInsterVideoCallback(int code);
    void HUAWEILoginCallback(int code);
};

}  // namespace KAV
