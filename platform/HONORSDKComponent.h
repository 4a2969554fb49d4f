#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Callbacks.h"
#include "engine/core/Component.h"

namespace KAV {

// The HONOR channel (message ids 601-699): turns the game's requests
// into commands for the platform layer, and the platform's answers into calls
// of the callback stored with the latest request of that kind.
class HONORSDKComponent : public engine::Component {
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
    // 600 + its event id with the text as the command's JSON text.
    void HONORCommon(int eventid);
    void HONORADInit(const std::optional<std::string>& strJson, ResultCallback callback);
    void HONORGameCenterInit(const std::optional<std::string>& str, ResultCallback callback);
    void HONORILogin(const std::optional<std::string>& strJson, ResultCallback callback);
    void HONORADVideoPlay(const std::optional<std::string>& str, ResultCallback callback);
    void HONORADInsterVideoPlay(const std::optional<std::string>& str, ResultCallback callback);

    int GetMessageId(int id) const { return 600 + id; }

    // The bridge's dispatch: an answer for event 1, 2, 5, 7, 8 calls the stored
    // callback with its result code; any other event is reported.
    void HandlerCallBack(int eventId, const nlohmann::json& msg);

    // The same effect as an answer with `code`.
    void HONORADInitCallback(int code);
    void HONORGameCenterCallback(int code);
    void HONORADVideoCallback(int code);
    void HONORADInsterVideoCallback(int code);
    void HONORLoginCallback(int code);
};

}  // namespace KAV
