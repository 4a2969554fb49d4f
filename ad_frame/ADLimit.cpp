/*
 * Keeps the ad gating state shared by the whole run and answers the single questions that rule
 * sets can combine: blocking dates, working time, region and special dates. OnInit copies the
 * settings asset into static fields, and the predicates compare those fields with the local wall
 * clock. The region answer arrives later: CheckLimitLocalition starts an HTTP lookup, its answer
 * is matched against the list in force, and IsLimitLocation reports a block until a lookup has
 * succeeded.
 */
#include "ad_frame/ADLimit.h"

#include <ctime>
#include <optional>

#include "ad_frame/AdParamScriptObject.h"
#include "ad_frame/SelectedDatesScriptObject.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/data/Registration.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpQuery.h"

namespace KAV::ADFrame {

using engine::Log;

namespace {

engine::DateTime Now() {
    return engine::WallClock::LocalNow();
}

// Filled on the first use of the class, as its static state is.
struct StateAtFirstUse {
    StateAtFirstUse() { ADLimit::ResetState(); }
};

// The function-local static runs ResetState once, at the first call, and later calls do nothing.
// Code that writes the shared state has to call this first, or the late reset would wipe what it
// wrote.
void EnsureState() {
    static StateAtFirstUse once;
}

// Stores the date-time of `from` in `into`; an impossible date keeps the
// value before it, with an error line, rather than stopping the set-up.
void CopyDate(const SerializableDateTime& from, engine::DateTime& into, const char* field) {
    if (const std::optional<engine::DateTime> t = from.ToDateTime()) {
        into = *t;
        return;
    }
    Log::Error(std::string("广告参数: ") + field + " " + DateInfo::Format(from) +
               " is not a valid date-time; the value before stays");
}

}  // namespace

std::map<ADLocalEnum, std::vector<std::string>> ADLimit::DefaultRegionLists() {
    // Entries are searched for as substrings of the service's answer, so spelling matters: "石家庄"
    // matches with or without a following "市", while "广东省" matches any answer that names the
    // province.
    return {
        {ADLocalEnum::少量地区屏蔽, {"北京市", "东莞市", "深圳市", "上海市", "厦门市", "广州市"}},
        {ADLocalEnum::少量地区屏蔽加部分屏蔽,
         {"北京市", "东莞市", "深圳市", "上海市", "厦门市", "广州市", "长沙市", "武汉市", "杭州市",
          "南京市"}},
        {ADLocalEnum::大量地区屏蔽,
         {"襄阳市", "石家庄", "太原市", "沈阳市", "长春市", "哈尔滨市", "南京市", "杭州市",
          "合肥市", "福州市", "南昌市", "济南市", "郑州市", "长沙市",   "武汉市", "海口市",
          "成都市", "贵阳市", "昆明市", "西安市", "兰州市", "西宁市",   "北京市", "天津市",
          "上海市", "重庆市", "大连市", "厦门市", "青岛市", "广东省"}},
    };
}

// Must not call EnsureState: the first reset runs inside that function's static initialiser, and
// entering it again from there is undefined behaviour.
void ADLimit::ResetState() {
    limitLocationDict = DefaultRegionLists();
    isAdInit = false;
    platform = Platform::VivoApk;
    BlackWhiteOpen = true;
    HasTreasure = false;
    LimitLocationOpen = false;
    LimitWorkingTimeOpen = false;
    // The date checks ask for a strictly later time, so starting from the present means neither
    // date blocks by itself before the parameters are read.
    limitTime = Now();
    limitTime_treasure = Now();
    limit_start = time_h_m();
    limit_end = time_h_m();
    selectedDatesSO.reset();
    limitLocaltionType = ADLocalEnum::少量地区屏蔽;
    isLimitLocation = false;
}

std::string ADLimit::LocationEndpoint() {
    return engine::HttpQuery::Endpoint(ipLocationService, "/getIp");
}

void ADLimit::OnInit(const AdParamScriptObject& param,
                     std::shared_ptr<SelectedDatesScriptObject> dates) {
    // Has to come before the assignment below. Otherwise the first-use reset, triggered inside
    // GetParamData, would clear the dates just stored.
    EnsureState();
    selectedDatesSO = std::move(dates);
    GetParamData(param);
}

void ADLimit::GetParamData(const AdParamScriptObject& param) {
    EnsureState();
    BlackWhiteOpen = param.BlackWhiteOpen;
    HasTreasure = param.HasTreasure;
    LimitLocationOpen = param.LimitLocationOpen;
    limitLocaltionType = param.LimitLocationType;
    LimitWorkingTimeOpen = param.LimitWorkingTimeOpen;
    CopyDate(param.limitTime, limitTime, "limitTime");
    CopyDate(param.limitTime_treasure, limitTime_treasure, "limitTime_treasure");
    // An asset without a parameter set leaves the platform as it was; the other settings are still
    // taken over.
    if (const AdParam* set = param.GetAdParam(0))
        platform = set->platform;
    limit_start = param.limitStrategy.start;
    limit_end = param.limitStrategy.end;
}

// std::tm counts years from 1900 and months from 0, so March 2024 becomes tm_year 124 and tm_mon
// 2. mktime returns -1 for a time it cannot represent.
long long ADLimit::ToUnixEpochDate(const engine::DateTime& t) {
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    local.tm_isdst = -1;  // the zone's rules decide, as for any local time
    return static_cast<long long>(std::mktime(&local));
}

// Both times go through the same conversion and are compared in whole seconds. The comparison is
// strict, so blocking ends in the very second the date is reached.
bool ADLimit::IsLimitTime() const {
    EnsureState();
    const bool limited = ToUnixEpochDate(limitTime) > ToUnixEpochDate(Now());
    if (limited)
        Log::Info("KAV_AD_Frame - NormalDate");
    return limited;
}

bool ADLimit::IsLimitOver_treasure() const {
    EnsureState();
    const bool limited = ToUnixEpochDate(limitTime_treasure) > ToUnixEpochDate(Now());
    if (limited)
        Log::Info("KAV_AD_Frame - NormalDate");
    return limited;
}

// Looks at the weekday number alone; the special dates in selectedDatesSO play no part here.
bool ADLimit::IsWorkingDay() {
    const int day = Now().DayOfWeek();
    return day != 0 && day != 6;
}

bool ADLimit::IsWorkingHour() {
    EnsureState();
    const engine::DateTime now = Now();
    const int h = now.hour;
    const int m = now.minute;
    if (h < limit_start.hour)
        return false;
    // Past the start check, every hour before the end hour counts whole, and in the end hour the
    // minute decides, inclusively. With a start hour of 9 and an end of 18:30, 17:59 and 18:30 are
    // inside, 18:31 and 19:00 outside. The window has to lie within one day.
    if (h < limit_end.hour)
        return true;
    if (h != limit_end.hour)
        return false;
    return m <= limit_end.minute;
}

bool ADLimit::IsWorkingTime() {
    EnsureState();
    // With the switch off the answer is no at any hour, so false means that this rule does not
    // block, not that it is outside working time.
    if (!LimitWorkingTimeOpen)
        return false;
    const bool hour = IsWorkingHour();
    const bool day = IsWorkingDay();
    if (hour && day) {
        Log::Info("KAV_AD_Frame - Time");
        return true;
    }
    return false;
}

bool ADLimit::IsLimitLocation() {
    EnsureState();
    if (!LimitLocationOpen)
        return false;
    if (isLimitLocation)
        Log::Info("KAV_AD_Frame - Pos");
    // An unknown region counts as blocked: until a lookup succeeds the answer is true, and after
    // that it is whatever the match found. With the switch off this point is not reached.
    if (!isAdInit) {
        Log::Info("广告初始化失败");
        return true;
    }
    return isLimitLocation;
}

bool ADLimit::CheckLimitLocalition() {
    EnsureState();
    if (!LimitLocationOpen)
        return false;
    // isAdInit turns true only on a successful answer, so a call made after a failed lookup asks
    // again.
    if (!isAdInit && !isLimitLocation)
        StartTask(GetLocationAndCheckLimit(LocationEndpoint()));
    // The plain flag, which reads false while the region is unknown; callers that need unknown to
    // block must ask IsLimitLocation.
    return isLimitLocation;
}

// The address is taken by value so that the coroutine frame owns it; a reference to the caller's
// temporary could dangle once the task is suspended.
engine::Task ADLimit::GetLocationAndCheckLimit(std::string url) {
    if (url.empty()) {
        Log::Warning("no IP-location service address is set; the region stays unknown and blocks");
        co_return;
    }
    engine::HttpClient* http = GetEngine().Module<engine::HttpClient>();
    if (!http) {
        Log::Warning("no HTTP client is running; the region stays unknown and blocks");
        co_return;
    }
    // Held in the coroutine frame, the shared pointer keeps the request alive over the wait and
    // while its result is read.
    std::shared_ptr<engine::HttpRequest> request = http->Get(url);
    co_await engine::WaitFor(request);
    const engine::HttpResult& result = request->Result();
    if (!result.Ok()) {
        Log::Error(result.error);
        co_return;
    }
    // Records that an answer came, whether or not it names a listed region. Failures return before
    // this, which keeps IsLimitLocation blocking.
    isAdInit = true;
    if (AnswerNamesLimitedRegion(result.body))
        isLimitLocation = true;
}

// Searches the raw answer without parsing it, so the text must use the same encoding as the list.
// Under 少量地区屏蔽 an answer containing "深圳市" gives true and one with just "成都市" gives false. A type
// without a list matches nothing, while an empty entry in a list would match every answer.
bool ADLimit::AnswerNamesLimitedRegion(std::string_view answer) {
    EnsureState();
    const auto list = limitLocationDict.find(limitLocaltionType);
    if (list == limitLocationDict.end())
        return false;
    for (const std::string& region : list->second)
        if (answer.find(region) != std::string_view::npos)
            return true;
    return false;
}

int ADLimit::TodayEnforceAdType() {
    EnsureState();
    if (!selectedDatesSO)
        return 0;
    const engine::DateTime today = Now();
    // An entry for today with type 0 does not end the search: with types 0 and 2 both set for
    // today, the result is 2.
    for (const DateInfo& info : selectedDatesSO->selectedDates) {
        const SerializableDateTime& d = info.date;
        const bool isToday = d.year == today.year && d.month == today.month && d.day == today.day;
        if (isToday && info.type != 0) {
            Log::Info(" AD - Special Date" + std::to_string(info.type));
            return info.type;
        }
    }
    return 0;
}

KAV_REGISTER(ADLimit, "ADLimit");

}  // namespace KAV::ADFrame
