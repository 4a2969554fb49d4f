/*
 * Counts finished reward videos, native ad shows and clicks, completed levels and seconds played,
 * and sends chosen milestones to a reporting server as GET requests. Init loads the installation
 * id and the counters, settles whether this installation is a buy user, takes the ad configuration
 * and subscribes to the ad events. Each event then raises a counter, saves it and may call Report,
 * whose task drops the action unless isBuyUser is set. Counters, id and decision live in the
 * preferences store, so milestones continue across starts.
 */
#include "reporting/GameBehaviorMgr.h"

#include <fmt/format.h>

#include <chrono>
#include <climits>
#include <random>
#include <utility>

#include "ad_frame/ADMgr.h"
#include "ad_frame/AdParamScriptObject.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpQuery.h"
#include "engine/net/Json.h"
#include "engine/prefs/PrefsStore.h"

namespace KAV {

using engine::Log;

// --- The stored counters ---------------------------------------------------

std::string GameBehaviorMgr::BehaviorData::ToJson() const {
    // LoadBehaviorData compares the stored text with this output byte for byte, so a change of key
    // order or spacing makes the next start rewrite the store. Doubled braces print as one.
    return fmt::format(R"({{"level_num":{},"video_num":{},"screen_num":{},"click_num":{}}})",
                       level_num, video_num, screen_num, click_num);
}

std::optional<GameBehaviorMgr::BehaviorData> GameBehaviorMgr::BehaviorData::FromJson(
    std::string_view text) {
    const std::optional<nlohmann::json> document = engine::Json::ParseOrNone(text);
    if (!document || !document->is_object())
        return std::nullopt;
    // Members that are absent count as 0: {"video_num":3} gives three videos and zeros elsewhere.
    // Only text that is not a JSON object is refused.
    BehaviorData data;
    data.level_num = engine::Json::GetInt(*document, "level_num", 0);
    data.video_num = engine::Json::GetInt(*document, "video_num", 0);
    data.screen_num = engine::Json::GetInt(*document, "screen_num", 0);
    data.click_num = engine::Json::GetInt(*document, "click_num", 0);
    return data;
}

// --- Creation ----------------------------------------------------------------

void GameBehaviorMgr::OnCreate() {
    // When registration is refused, this instance loads nothing, subscribes to nothing and sends
    // nothing, so events are not counted twice.
    if (!Register(ServiceScope::Application))
        return;
    Init();
}

void GameBehaviorMgr::OnDestroy() {
    Unsubscribe();
    Unregister();
}

void GameBehaviorMgr::Init() {
    // The id comes first because the buy-user check can send a report at once, and ActionRequest
    // puts userUUID into it.
    InitUUID();
    LoadBehaviorData();
    // A request started here runs up to its sending at once, so it carries
    // the designer's package name and app id: the ad configuration's are
    // read only below.
    CheckIsBuyUser();
    OnInit();
    // Subscribed after the counters are loaded, so an event adds to the stored numbers.
    Subscribe();
}

void GameBehaviorMgr::OnInit() {
    ADFrame::ADMgr* manager = ADFrame::ADMgr::Instance();
    // A missing manager is treated like a manager without a configuration: the package name and
    // app id stay as they are.
    adParamScriptObject = manager ? manager->adParamSO : nullptr;
    if (!adParamScriptObject) {
        Log::Warning(
            "[GameBehavior] The ad manager has no ad configuration; reports keep the "
            "package name " +
            packageName + " and the app id " + appId);
        return;
    }
    const ADFrame::AdParam* set = adParamScriptObject->GetAdParam(0);
    if (!set)
        return;  // the configuration said why
    // URLs are built from these fields at each send, so requests made from here on carry the new
    // values.
    packageName = set->PuryingPackName;
    appId = set->PuryingAppID;
}

void GameBehaviorMgr::Subscribe() {
    // The listeners capture `this`, so they must be removed before the instance goes away; the ids
    // are kept for that.
    rewardFinish_ = ADFrame::ADMgr::OnRewardFinish.AddListener([this] { VideoComplete(); });
    nativeShow_ = ADFrame::ADMgr::OnNativeShow.AddListener([this] { AdShow(); });
    nativeClick_ = ADFrame::ADMgr::OnNativeClick.AddListener([this] { AdClick(); });
}

void GameBehaviorMgr::Unsubscribe() {
    // Exchanging each id for 0 means a repeated call does not pass on an id that has already been
    // given back.
    ADFrame::ADMgr::OnRewardFinish.RemoveListener(std::exchange(rewardFinish_, 0));
    ADFrame::ADMgr::OnNativeShow.RemoveListener(std::exchange(nativeShow_, 0));
    ADFrame::ADMgr::OnNativeClick.RemoveListener(std::exchange(nativeClick_, 0));
}

// --- Installation id -------------------------------------------------------

std::string GameBehaviorMgr::GenerateUUID() {
    // Seeded from the clock, with the system's entropy beside it: a clock
    // alone gives installations started in the same tick the same id.
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::random_device entropy;
    // Both halves of the 64-bit tick count go in, since each seed word holds 32 bits.
    std::seed_seq seed{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32),
                       entropy(), entropy()};
    std::mt19937 generator(seed);
    // Both bounds are inclusive, hence the size minus one. The id is a run of UUID_LENGTH
    // independent draws from CHARS, without the fixed version digits of a standard UUID.
    std::uniform_int_distribution<std::size_t> pick(0, CHARS.size() - 1);
    std::string id;
    id.reserve(UUID_LENGTH);
    for (int i = 0; i < UUID_LENGTH; ++i)
        id += CHARS[pick(generator)];
    return id;
}

void GameBehaviorMgr::InitUUID() {
    engine::PrefsStore& prefs = GetEngine().Prefs();
    userUUID = prefs.GetString(UUID_KEY, "");
    if (userUUID.empty()) {
        userUUID = GenerateUUID();
        // Saved at once, so the next start finds the same id and the server does not see a new
        // installation.
        prefs.SetString(UUID_KEY, userUUID);
        prefs.Save();
        Log::Info("[GameBehavior] Generated new UUID: " + userUUID);
    } else {
        Log::Info("[GameBehavior] Loaded existing UUID: " + userUUID);
    }
}

// --- Counters ----------------------------------------------------------------

void GameBehaviorMgr::LoadBehaviorData() {
    // IndexRes loads again while events may already be arriving. No count is lost, because each
    // counter method saves right after its change; a change kept only in memory would be
    // overwritten here.
    const std::string text = GetEngine().Prefs().GetString(BEHAVIOR_DATA_KEY, "");
    if (!text.empty()) {
        if (std::optional<BehaviorData> data = BehaviorData::FromJson(text)) {
            behaviorData = *data;
        } else {
            // The write below replaces the unreadable text.
            behaviorData = BehaviorData{};
            Log::Warning(
                "[GameBehavior] The stored behavior data is not JSON; the counters start "
                "at 0");
        }
    }
    // The store keeps the counters as ToJson() writes them; only another
    // text (none, unreadable, other spacing or order) is written, so a start
    // does not sync the store for bytes it already holds.
    if (text != behaviorData.ToJson())
        SaveBehaviorData();
}

void GameBehaviorMgr::SaveBehaviorData() {
    engine::PrefsStore& prefs = GetEngine().Prefs();
    prefs.SetString(BEHAVIOR_DATA_KEY, behaviorData.ToJson());
    prefs.Save();
}

void GameBehaviorMgr::VideoComplete() {
    // Counts 0 to 4 pass, so the reports run from show1 to show5 and the counter then stays at 5
    // across later starts.
    if (behaviorData.video_num > 4)
        return;
    behaviorData.video_num += 1;
    // Saved before the report starts, so a restart does not send the same number again. The count
    // also moves when Report skips the action, so an installation that is not a buy user uses up
    // its numbers silently.
    SaveBehaviorData();
    Report(fmt::format("show{0}", behaviorData.video_num));
}

void GameBehaviorMgr::AdShow() {
    // The last count let through is 22, the highest milestone in IsScreenReport. A higher
    // milestone there needs a higher limit here.
    if (behaviorData.screen_num > 21)
        return;
    behaviorData.screen_num += 1;
    SaveBehaviorData();
    if (IsScreenReport(behaviorData.screen_num))
        Report(fmt::format("screen{0}", behaviorData.screen_num));
}

void GameBehaviorMgr::AdClick() {
    // Same limit as for videos: click1 to click5, then no more.
    if (behaviorData.click_num > 4)
        return;
    behaviorData.click_num += 1;
    SaveBehaviorData();
    Report(fmt::format("click{0}", behaviorData.click_num));
}

void GameBehaviorMgr::LevelComplete(int levelNumber) {
    // The limit counts calls, while the report goes by the level passed in. Completing level 2
    // twice raises level_num by two and asks for L2 twice; after ten calls nothing more is counted
    // or reported, whatever the level.
    if (behaviorData.level_num > 9)
        return;
    behaviorData.level_num += 1;
    SaveBehaviorData();
    if (IsLevelReport(levelNumber))
        Report(fmt::format("L{0}", levelNumber));
}

bool GameBehaviorMgr::IsTimeReport(int seconds) {
    // The values are seconds and all whole minutes, which lets GameTimeCounter divide by 60
    // without a remainder: 300 becomes time5 and 1500 becomes time25.
    switch (seconds) {
        case 60:
        case 300:
        case 600:
        case 900:
        case 1200:
        case 1500:
        case 1800:
            return true;
        default:
            return false;
    }
}

bool GameBehaviorMgr::IsScreenReport(int count) {
    // Exact matches are enough because the counter rises by one at a time and passes each value
    // once.
    switch (count) {
        case 4:
        case 6:
        case 8:
        case 10:
        case 14:
        case 18:
        case 22:
            return true;
        default:
            return false;
    }
}

bool GameBehaviorMgr::IsLevelReport(int levelNumber) {
    switch (levelNumber) {
        case 1:
        case 2:
        case 4:
        case 6:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}

// --- The buy-user decision -------------------------------------------------

void GameBehaviorMgr::CheckIsBuyUser() {
    // The stored decision is 1 for a buy user and 2 for none; anything else, including the default
    // -1, asks the server. A stored 2 skips IndexRes, which would only load the counters a second
    // time.
    switch (GetEngine().Prefs().GetInt(IS_MAILAING_KEY, -1)) {
        case 2:
            isBuyUser = false;
            break;
        case 1:
            isBuyUser = true;
            IndexRes();
            break;
        default:
            StartTask(CheckPackageConfig());
            break;
    }
}

std::optional<JsonResponse> GameBehaviorMgr::ReadPackageConfig(std::string_view body) {
    const std::optional<nlohmann::json> document = engine::Json::ParseOrNone(body);
    if (!document || !document->is_object())
        return std::nullopt;
    const nlohmann::json* code = engine::Json::Member(*document, "code");
    // Without an integer code the whole answer counts as unreadable, while a missing status merely
    // reads as 0.
    if (code == nullptr || !code->is_number_integer())
        return std::nullopt;
    // Integers beyond 64 bits read as the fallback, which is out of range too.
    const std::int64_t value = engine::Json::GetInt64(*document, "code", INT64_MIN);
    // Checked before the cast, which could otherwise wrap: 4294967297 would turn into 1 in a
    // 32-bit int and pass for a buy user.
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    JsonResponse reply;
    reply.code = static_cast<int>(value);
    reply.status = engine::Json::GetInt(*document, "status", 0);
    return reply;
}

engine::Task GameBehaviorMgr::CheckPackageConfig() {
    engine::HttpClient* http = GetEngine().Module<engine::HttpClient>();
    if (!HasService() || !http) {
        // Undecided stays undecided: the check runs again at the next start.
        if (!http)
            Log::Warning(
                "[GameBehavior] No HTTP client is running; the package config is not "
                "checked");
        IndexRes();
        co_return;
    }
    const std::string url = PackageConfigRequest();
    Log::Info("[GameBehavior] Checking package config: " + url);
    std::shared_ptr<engine::HttpRequest> request = http->Get(url);
    // Init carries on while the request is pending, so the events are normally subscribed by the
    // time the answer is handled.
    co_await engine::WaitFor(request);
    TakePackageConfigAnswer(request->Result());
    IndexRes();
}

void GameBehaviorMgr::TakePackageConfigAnswer(const engine::HttpResult& result) {
    engine::PrefsStore& prefs = GetEngine().Prefs();
    // A failed request settles the matter as well: 2 is stored and later starts do not ask again.
    // An unreadable answer further down stores nothing and leaves the question open.
    if (!result.Ok()) {
        Log::Error("[GameBehavior] Package config check failed: " + result.error);
        prefs.SetInt(IS_MAILAING_KEY, 2);
        isBuyUser = false;
        prefs.Save();
        return;
    }
    Log::Info("[GameBehavior] Package config response: " + result.body);
    const std::optional<JsonResponse> reply = ReadPackageConfig(result.body);
    if (!reply) {
        Log::Warning(
            "[GameBehavior] The package config response is not a JSON object with an "
            "integer code; nothing is stored and the check runs again at the next start");
        return;
    }
    // Code 1 alone makes a buy user; any other readable code, such as 0 or 200, stores 2. The
    // status plays no part.
    isBuyUser = reply->code == 1;
    prefs.SetInt(IS_MAILAING_KEY, isBuyUser ? 1 : 2);
    prefs.Save();
}

void GameBehaviorMgr::IndexRes() {
    LoadBehaviorData();
    Log::Info(fmt::format("[GameBehavior] IsBuyUser: {0}", isBuyUser ? "True" : "False"));
    // Play time, unlike the event counters, is counted for buy users only. isBuyUser must be set
    // before this method is called, since both steps below report through it.
    if (isBuyUser) {
        StartTask(GameTimeCounter());
        UserActiveReport();
    }
}

void GameBehaviorMgr::UserActiveReport() {
    engine::PrefsStore& prefs = GetEngine().Prefs();
    if (prefs.GetInt(ACTIVE_KEY, 0) == 1)
        return;
    Report("active");
    // The flag is set without waiting for the answer, so "active" is started once per installation
    // and not repeated when the request fails.
    prefs.SetInt(ACTIVE_KEY, 1);
    prefs.Save();
}

// --- Play time ---------------------------------------------------------------

engine::Task GameBehaviorMgr::GameTimeCounter() {
    while (true) {
        engine::PrefsStore& prefs = GetEngine().Prefs();
        // The total lives in the store and adds up over all sessions. Each start counts one second
        // before its first wait, so a stored 59 becomes 60 and reports time1 immediately.
        const int old = prefs.GetInt(GAME_TIME_KEY, 0);
        // An edited store may hold the largest int; it stays there.
        const int now = old == INT_MAX ? old : old + 1;
        prefs.SetInt(GAME_TIME_KEY, now);
        prefs.Save();
        // The milestone is tested before the limit, so it is reported even when it lies beyond the
        // limit. Past the limit, each later start adds one more second and ends again.
        if (IsTimeReport(now)) {
            Report(fmt::format("time{0}", now / 60));
        } else if (now > kGameTimeLimit) {
            co_return;
        }
        // Game time: a paused game does not count.
        co_await engine::WaitGameSeconds(1.0);
    }
}

// --- Reports -----------------------------------------------------------------

std::string GameBehaviorMgr::BaseUrl(std::string_view service) {
    return engine::HttpQuery::Endpoint(service, "/api/");
}

std::string GameBehaviorMgr::ActionUrl(std::string_view service) {
    return engine::HttpQuery::Endpoint(service, "/api/index/huawei");
}

std::string GameBehaviorMgr::PackageConfigRequest() const {
    const std::string base = BaseUrl(reportService);
    // An empty base stands for no server address and is handed on as an empty URL instead of a
    // query without a host.
    if (base.empty())
        return base;
    return engine::HttpQuery(base).Add("pkg", packageName).Url();
}

std::string GameBehaviorMgr::ActionRequest(std::string_view action) const {
    const std::string base = ActionUrl(reportService);
    if (base.empty())
        return base;
    // Both "imei" and "oaid" carry the generated installation id; no device identifier is read for
    // them.
    return engine::HttpQuery(base)
        .Add("pkg", packageName)
        .Add("imei", userUUID)
        .Add("oaid", userUUID)
        .Add("action", action)
        .Add("APPID", appId)
        .Url();
}

bool GameBehaviorMgr::HasService() {
    if (!BaseUrl(reportService).empty())
        return true;
    // Each report asks again, so the flag keeps the warning to one line per instance.
    if (!warnedNoService_) {
        warnedNoService_ = true;
        Log::Warning(
            "[GameBehavior] No reporting server address is set (report_url); nothing is "
            "sent");
    }
    return false;
}

void GameBehaviorMgr::Report(std::string action) {
    StartTask(ReportAction(std::move(action)));
}

// Takes the action by value: the coroutine keeps its own copy, which is still there for the log
// lines after the wait, when the caller's string is gone.
engine::Task GameBehaviorMgr::ReportAction(std::string action) {
    // The one gate for all reports; the counter methods call Report without checking it
    // themselves.
    if (!isBuyUser) {
        Log::Info("[GameBehavior] Not a buy user, skip reporting");
        co_return;
    }
    engine::HttpClient* http = GetEngine().Module<engine::HttpClient>();
    if (!HasService())
        co_return;
    if (!http) {
        Log::Warning("[GameBehavior] No HTTP client is running; " + action + " is not reported");
        co_return;
    }
    const std::string url = ActionRequest(action);
    Log::Info("[GameBehavior] Request URL: " + url);
    std::shared_ptr<engine::HttpRequest> request = http->Get(url);
    co_await engine::WaitFor(request);
    // The result is a reference obtained from the request, which the local shared pointer keeps
    // alive. The answer is merely logged: a failed report is neither queued nor sent again.
    const engine::HttpResult& result = request->Result();
    if (result.Ok())
        Log::Info("[GameBehavior] Request Success:\nURL: " + url + "\nAction: " + action +
                  "\nResponse: " + result.body);
    else
        Log::Error("[GameBehavior] Request Failed:\nURL: " + url + "\nAction: " + action +
                   "\nError: " + result.error);
}

// clang-format off
KAV_REGISTER(GameBehaviorMgr, "GameBehaviorMgr",
    .Field("packageName", &GameBehaviorMgr::packageName)
    .Field("appId", &GameBehaviorMgr::appId)
    .Operation("VideoComplete", &GameBehaviorMgr::VideoComplete)
    .Operation("AdShow", &GameBehaviorMgr::AdShow)
    .Operation("AdClick", &GameBehaviorMgr::AdClick)
    .Operation("LevelComplete", &GameBehaviorMgr::LevelComplete));
// clang-format on

}  // namespace KAV
