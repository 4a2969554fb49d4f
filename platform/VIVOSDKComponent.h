#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Callbacks.h"
#include "engine/core/Component.h"

namespace KAV {

// The VIVO channel (message ids 201-299): turns the game's requests
// into commands for the platform layer, and the platform's answers into calls
// of the callback stored with the latest request of that kind. It has no login.
class VIVOSDKComponent : public engine::Component {
public:
    static constexpr int EVENT_INITAD = 1;
    static constexpr int EVENT_INITGAMECENTER = 2;
    static constexpr int EVENT_ADBANNER = 3;
    static constexpr int EVENT_ADINSERT = 4;
    static constexpr int EVENT_ADVIDEO = 5;
    static constexpr int EVENT_ADKAIPING = 6;  // splash ad
    static constexpr int EVENT_ADINSERTVIDEO = 8;
    static constexpr int EVENT_ADINSERTIMAGE = 9;
    static constexpr int EVENT_ADMODELVIEW = 10;
    static constexpr int EVENT_ADICON = 11;

    // The callback of the latest request of each kind; empty until one is made.
    ResultCallback ADInitCallback;
    ResultCallback GameCenterCallback;
    ResultCallback ADVideoCallback;
    ResultCallback ADInsterVideoCallback;

    // Requests: each writes its log line, stores its callback and sends
    // 200 + its event id with the text as the command's JSON text.
    void VIVOCommon(int eventid);
    void VIVOADInit(const std::optional<std::string>& strJson, ResultCallback callback);
    void VIVOGameCenterInit(const std::optional<std::string>& str, ResultCallback callback);
    void VIVOADVideoPlay(const std::optional<std::string>& str, ResultCallback callback);
    void VIVOADInsterVideoPlay(const std::optional<std::string>& str, ResultCallback callback);

    int GetMessageId(int id) const { return 200 + id; }

    // The bridge's dispatch: an answer for event 1, 2, 5, 8 calls the stored
    // callback with its result code; any other event is reported.
    void HandlerCallBack(int eventId, const nlohmann::json& msg);

    // The same effect as an answer with `code`.
    void VIVOADInitCallback(int code);
    void VIVOGameCenterCallback(int code);
    void VIVOADVideoCallback(int code);
    void VIVOADInsterVideoCallback(int code);
};

}  // namespace KAV
