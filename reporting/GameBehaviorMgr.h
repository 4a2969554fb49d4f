#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/Service.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/net/HttpResult.h"
#include "shell/JsonResponse.h"

namespace KAV {

namespace ADFrame {
struct AdParamScriptObject;
}

// Tells the maker's reporting server what players who came through paid
// user acquisition do: that they became active, how long they play, how
// often they finish a rewarded video, see or click a native ad, and which
// levels they complete. The installation gets a random 16-character id;
// whether it is such a "buy user" is asked once per installation; after
// that every report is an HTTP GET to the action endpoint. Players who are
// not buy users send nothing, but their counters still advance.
//
// One per application, on a scene object of the main scene that survives
// scene switches; a later duplicate removes its own object. The ad manager
// must exist before it starts (it reads the package name and app id of the
// ad configuration from it).
class GameBehaviorMgr : public engine::Component, public Service<GameBehaviorMgr> {
public:
    // The counters kept in the store under "behavior_data", as compact JSON
    // with the members in this order.
    struct BehaviorData {
        std::int32_t level_num = 0;
        std::int32_t video_num = 0;
        std::int32_t screen_num = 0;
        std::int32_t click_num = 0;

        // {"level_num":0,"video_num":1,"screen_num":4,"click_num":0}
        std::string ToJson() const;
        // The counters of a stored text; members that are missing (or not
        // integers) read 0. None when the text is not a JSON object.
        static std::optional<BehaviorData> FromJson(std::string_view text);

        bool operator==(const BehaviorData&) const = default;
    };

    // Store keys.
    static constexpr const char* UUID_KEY = "user_uuid";
    static constexpr const char* BEHAVIOR_DATA_KEY = "behavior_data";
    static constexpr const char* GAME_TIME_KEY = "game_time";
    static constexpr const char* ACTIVE_KEY = "is_active";
    static constexpr const char* IS_MAILAING_KEY = "ismailiang";
    // The characters of an installation id.
    static constexpr std::string_view CHARS =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr int UUID_LENGTH = 16;
    // Where the play-time counter stops: after this many seconds the
    // counting task ends.
    static constexpr int kGameTimeLimit = 1810;

    // The reporting server's address (scheme and host, a setting the host
    // gives). Empty: nothing is sent, with one warning.
    static inline std::string reportService;

    // Designer settings; replaced during start by the ad configuration's
    // values. Requests started before that (the configuration check, the
    // activation of a known buy user) carry these.
    std::string packageName = "com.kav.musicstage";
    std::string appId = "105000001";
    BehaviorData behaviorData;
    std::string userUUID;
    bool isBuyUser = false;
    std::shared_ptr<ADFrame::AdParamScriptObject> adParamScriptObject;

    GameBehaviorMgr() = default;
    // A copy takes the designer's settings only.
    GameBehaviorMgr(const GameBehaviorMgr& other)
        : Component(other), packageName(other.packageName), appId(other.appId) {}

    void OnCreate() override;
    void OnDestroy() override;

    // The ad manager's events.
    void VideoComplete();
    void AdShow();
    void AdClick();
    // Nothing in the game calls it yet.
    void LevelComplete(int levelNumber);

    virtual void OnInit();
    std::string GenerateUUID();
    void InitUUID();
    void LoadBehaviorData();
    void SaveBehaviorData();
    void CheckIsBuyUser();
    void IndexRes();
    void UserActiveReport();

    engine::Task CheckPackageConfig();
    engine::Task GameTimeCounter();
    engine::Task ReportAction(std::string action);

    // The two endpoints of `service` ("<service>/api/",
    // "<service>/api/index/huawei"); empty when no address is set.
    static std::string BaseUrl(std::string_view service);
    static std::string ActionUrl(std::string_view service);
    // The configuration request and an action report, query values
    // percent-encoded; empty without a server address.
    std::string PackageConfigRequest() const;
    std::string ActionRequest(std::string_view action) const;

    // The configuration answer when it is the JSON object with an integer
    // "code" that the check reads; none for anything else.
    static std::optional<JsonResponse> ReadPackageConfig(std::string_view body);
    // What the check does with the finished request: decides and stores the
    // buy user, or, for an answer it cannot read, leaves it undecided.
    void TakePackageConfigAnswer(const engine::HttpResult& result);

    // The seconds of counted play at which "time{N}" is reported.
    static bool IsTimeReport(int seconds);
    // The impressions reported as "screen{N}".
    static bool IsScreenReport(int count);
    // The level numbers reported as "L{N}".
    static bool IsLevelReport(int levelNumber);

private:
    void Init();
    void Subscribe();
    void Unsubscribe();
    // The server address, or false with one warning for the run.
    bool HasService();
    // Starts a report (the buy-user test is made in the task).
    void Report(std::string action);

    // The listeners on the ad manager's events; 0 when not added.
    std::uint64_t rewardFinish_ = 0;
    std::uint64_t nativeShow_ = 0;
    std::uint64_t nativeClick_ = 0;
    bool warnedNoService_ = false;
};

}  // namespace KAV
