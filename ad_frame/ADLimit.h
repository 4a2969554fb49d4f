#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ad_frame/ADLocalEnum.h"
#include "ad_frame/Platform.h"
#include "ad_frame/time_h_m.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/Task.h"

namespace KAV::ADFrame {

struct AdParamScriptObject;
struct SelectedDatesScriptObject;

// The gating rules asked before a banner, a free-standing native or the
// treasure chest is offered. The base holds the shared gating state (one
// copy for the run), the single predicates and the region lists, and
// answers no to every question; NomalADLimit, DorvanADLimit and
// UlmarADLimit decide. A component on the ad manager's object, so its
// lookups run as that object's stepped tasks.
class ADLimit : public engine::Component {
public:
    // The base answers; nothing sets them.
    bool canShowBanner = false;
    bool canShowOtherNative = false;
    bool canShowTreasure = false;

    virtual bool CanShowBanner() { return canShowBanner; }
    virtual bool CanShowOtherNative() { return canShowOtherNative; }
    virtual bool CanShowTreasure() { return canShowTreasure; }
    virtual void OnInit(const AdParamScriptObject& param,
                        std::shared_ptr<SelectedDatesScriptObject> dates);

    // The blocking date of banners and natives (of the treasure chest) lies
    // in the future.
    bool IsLimitTime() const;
    bool IsLimitOver_treasure() const;
    void GetParamData(const AdParamScriptObject& param);
    // `t` read as local time, in whole seconds since 1970-01-01T00:00:00Z.
    static long long ToUnixEpochDate(const engine::DateTime& t);
    // Starts the IP lookup once, when region blocking is on and nothing is
    // known yet; answers whether the region blocks (still false then).
    bool CheckLimitLocalition();
    engine::Task GetLocationAndCheckLimit(std::string url);
    // Whether an answer of the IP-location service names a region of the
    // list in force.
    static bool AnswerNamesLimitedRegion(std::string_view answer);

    static bool IsLimitLocation();
    static bool IsWorkingDay();
    static bool IsWorkingHour();
    static bool IsWorkingTime();
    // The enforced ad type of today's first special date with one; 0 if none.
    static int TodayEnforceAdType();

    // The shared gating state.
    static inline std::map<ADLocalEnum, std::vector<std::string>> limitLocationDict;
    static inline bool isAdInit = false;
    static inline Platform platform = Platform::VivoApk;
    static inline bool BlackWhiteOpen = true;
    static inline bool HasTreasure = false;
    static inline bool LimitLocationOpen = false;
    static inline bool LimitWorkingTimeOpen = false;
    static inline engine::DateTime limitTime;
    static inline engine::DateTime limitTime_treasure;
    static inline time_h_m limit_start;
    static inline time_h_m limit_end;
    static inline std::shared_ptr<SelectedDatesScriptObject> selectedDatesSO;
    static inline ADLocalEnum limitLocaltionType = ADLocalEnum::少量地区屏蔽;
    static inline bool isLimitLocation = false;

    // The IP-location service's address (a setting, given by the host; its
    // "getIp" endpoint is asked). Empty: the lookup fails with a warning.
    static inline std::string ipLocationService;
    // The remote switch service's address (a setting; its
    // "/api/index/params" endpoint is asked by the Dorvan and Ulmar rules).
    // Empty: nothing is fetched, with a warning.
    static inline std::string switchService;

    // The region lists, in their matching order.
    static std::map<ADLocalEnum, std::vector<std::string>> DefaultRegionLists();
    // The state as at first use (a new run in the same process, tests); not
    // the service address, which is a setting.
    static void ResetState();
    // The endpoint asked for the caller's place: "<service>/getIp".
    static std::string LocationEndpoint();
};

}  // namespace KAV::ADFrame
