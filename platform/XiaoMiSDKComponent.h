#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Callbacks.h"
#include "engine/core/Component.h"

namespace KAV {

// The XiaoMi channel (message ids 501-599): turns the game's requests
// into commands for the platform layer, and the platform's answers into calls
// of the callback stored with the latest request of that kind. It has no interstitial-video
// request: its `ADInsterVideoCallback` is set by nothing and no answer uses it.
class XiaoMiSDKComponent : public engine::Component {
public:
    static constexpr int EVENT_INITAD = 1;
    static constexpr int EVENT_INITGAMECENTER = 2;
    static constexpr int EVENT_ADBANNER = 3;
    static constexpr int EVENT_ADINSERT = 4;
    static constexpr int EVENT_ADVIDEO = 5;
    static constexpr int EVENT_ADKAIPING = 6;  // splash ad
    static constexpr int EVENT_OYLOGIN = 7;
    static constexpr int EVENT_NATIVE = 8;
    static constexpr int EVENT_ADNATIVEADVERSE = 9;

    // The callback of the latest request of each kind; empty until one is made.
    ResultCallback ADInitCallback;
    ResultCallback GameCenterCallback;
    ResultCallback ADVideoCallback;
    ResultCallback ADInsterVideoCallback;
    ResultCallback HWLoginCallback;

    // Requests: each writes its log line, stores its callback and sends
    // 500 + its event id with the text as the command's JSON text.
    void XiaoMiCommon(int eventid);
    void XiaoMiADInit(const std::optional<std::string>& strJson, ResultCallback callback);
    void XiaoMiGameCenterInit(const std::optional<std::string>& str, ResultCallback callback);
    void XiaoMiLogin(const std::optional<std::string>& strJson, ResultCallback callback);
    void XiaoMiADVideoPlay(const std::optional<std::string>& str, ResultCallback callback);

    int GetMessageId(int id) const { return 500 + id; }

    // The bridge's dispatch: an answer for event 1, 2, 5, 7 calls the stored
    // callback with its result code; any other event is reported.
    void HandlerCallBack(int eventId, const nlohmann::json& msg);

    // The same effect as an answer with `code`.
    void XiaoMiADInitCallback(int code);
    void XiaoMiGameCenterCallback(int code);
    void XiaoMiADVideoCallback(int code);
    void XiaoMiADInsterVideoCallback(int code);
    void XiaoMiLoginCallback(int code);
};

}  // namespace KAV
