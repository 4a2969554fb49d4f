// The behaviour reporter against a real reporting server on 127.0.0.1: the
// installation id, the once-per-installation buy-user check, the activation
// and play-time reports, the counted ad events and what happens to texts
// that are not what the reporter reads.

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "ReporterFixture.h"

namespace KAV::Reporting::test {
namespace {

using ::testing::UnorderedElementsAre;

// The warning and error lines of the harness's log.
std::vector<std::string> Complaints(const engine::CaptureLogSink& log) {
    std::vector<std::string> lines;
    for (const engine::LogLine& line : log.Lines())
        if (line.level == engine::LogLevel::Warning || line.level == engine::LogLevel::Error)
            lines.push_back(line.text);
    return lines;
}

// Builds the expected target in the order the reporter writes its parameters, with one id for both
// imei and oaid. Nothing is percent-encoded here, so it fits only values without reserved
// characters.
std::string ReportTarget(const std::string& package, const std::string& id,
                         const std::string& action, const std::string& appId) {
    return "/api/index/huawei?pkg=" + package + "&imei=" + id + "&oaid=" + id +
           "&action=" + action + "&APPID=" + appId;
}

TEST_F(ReporterTest, AFirstStartAsksOnceThenReportsTheActivationAndCountsPlay) {
    GameBehaviorMgr* reporter = StartReporter();
    FinishRequests();
    const std::string id = Store().GetString(GameBehaviorMgr::UUID_KEY, "");
    ASSERT_EQ(id.size(), 16u);
    EXPECT_TRUE(Logged("[GameBehavior] Generated new UUID: " + id));
    // The check was sent before the ad configuration was read; the
    // activation after its answer, with the configuration's values.
    EXPECT_EQ(server.Targets(),
              (std::vector<std::string>{"/api/?pkg=com.kav.designer",
                                        ReportTarget(kConfigPackage, id, "active", kConfigAppId)}));
    EXPECT_EQ(Stored(GameBehaviorMgr::IS_MAILAING_KEY), 1);
    EXPECT_EQ(Stored(GameBehaviorMgr::ACTIVE_KEY), 1);
    EXPECT_TRUE(reporter->isBuyUser);
    EXPECT_TRUE(Logged("[GameBehavior] IsBuyUser: True"));
    EXPECT_TRUE(Logged("[GameBehavior] Checking package config: " + server.Base() +
                       "/api/?pkg=com.kav.designer"));
    EXPECT_TRUE(Logged(R"([GameBehavior] Package config response: {"code":1,"status":0})"));
    EXPECT_TRUE(te.Log().Contains("[GameBehavior] Request Success:\nURL: " + server.Base() +
                                  ReportTarget(kConfigPackage, id, "active", kConfigAppId) +
                                  "\nAction: active\nResponse: {\"code\":1,\"msg\":\"ok\"}"));
    // How much play is counted by now depends on how long the requests took, so the later checks
    // are relative to this value. It is at least 1 because the first second is counted at the
    // start.
    const int counted = Stored(GameBehaviorMgr::GAME_TIME_KEY);
    EXPECT_GE(counted, 1);
    te.StepFor(10.0);
    EXPECT_EQ(Stored(GameBehaviorMgr::GAME_TIME_KEY), counted + 10);

    // Emptied so that the target list and the log below speak of the second start alone.
    server.Forget();
    te.Log().Clear();
    GameBehaviorMgr* second = RestartReporter();
    te.StepFor(5.0);
    FinishRequests();
    EXPECT_EQ(server.Targets(), std::vector<std::string>{}) << "no check, no second activation";
    EXPECT_TRUE(second->isBuyUser);
    EXPECT_EQ(second->userUUID, id);
    EXPECT_TRUE(Logged("[GameBehavior] Loaded existing UUID: " + id));
    // The new reporter goes on from the stored value and counts its own first second at once, so
    // it ends above the earlier total instead of starting again at 1.
    EXPECT_GT(Stored(GameBehaviorMgr::GAME_TIME_KEY), counted + 10) << "the counter goes on";
}

TEST_F(ReporterTest, AKnownBuyUsersFirstActivationCarriesTheDesignerValues) {
    // Decided on an earlier start whose activation never began: it is
    // started during the decision, before the ad configuration is read.
    Store().SetInt(GameBehaviorMgr::IS_MAILAING_KEY, 1);
    GameBehaviorMgr* reporter = StartReporter();
    // By the time StartReporter returns, the configuration's values have replaced the designer's.
    // The activation was built before that, so its target below still carries com.kav.designer and
    // 111.
    EXPECT_EQ(reporter->packageName, kConfigPackage);
    EXPECT_EQ(reporter->appId, kConfigAppId);
    FinishRequests();
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{ReportTarget(
                                    kDesignerPackage, reporter->userUUID, "active", "111")}));
    EXPECT_EQ(Stored(GameBehaviorMgr::ACTIVE_KEY), 1);
}

TEST_F(ReporterTest, ImeiAndOaidCarryTheSameInstallationIdOfSixteenCharacters) {
    StartReporter();
    ASSERT_EQ(ArrivedActions(), std::vector<std::string>{"active"});
    // Safe to index because the assertion above stops the test unless exactly one report arrived.
    const auto params = server.ReportParams().at(0);
    const std::string imei = params.find("imei")->second;
    EXPECT_EQ(params.find("oaid")->second, imei);
    EXPECT_EQ(imei.size(), 16u);
    EXPECT_TRUE(std::all_of(imei.begin(), imei.end(), [](char c) {
        // The cast is needed because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        return std::isalnum(static_cast<unsigned char>(c));
    })) << imei;
    EXPECT_EQ(imei, Store().GetString(GameBehaviorMgr::UUID_KEY, ""));
    // The parameters are kept in a multimap, so a name sent twice would show up here as 2.
    EXPECT_EQ(params.count("imei"), 1u);
    EXPECT_EQ(params.find("pkg")->second, kConfigPackage);
    EXPECT_EQ(params.find("APPID")->second, kConfigAppId);
}

TEST_F(ReporterTest, GeneratedIdsUseOnlyTheSixtyTwoCharactersAndDiffer) {
    GameBehaviorMgr* reporter = StartReporter();
    EXPECT_EQ(GameBehaviorMgr::CHARS,
              "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    std::set<std::string> ids;
    std::set<char> seen;
    // 2000 ids of 16 characters are 32000 draws, about 516 for each of the 62 characters. A
    // character that never turns up, or two equal ids, therefore points to a broken generator and
    // not to bad luck.
    for (int i = 0; i < 2000; ++i) {
        const std::string id = reporter->GenerateUUID();
        ASSERT_EQ(id.size(), static_cast<std::size_t>(GameBehaviorMgr::UUID_LENGTH));
        for (char c : id) {
            ASSERT_NE(GameBehaviorMgr::CHARS.find(c), std::string_view::npos) << id;
            seen.insert(c);
        }
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 2000u);
    EXPECT_EQ(seen.size(), 62u) << "every character is picked";
}

TEST_F(ReporterTest, TheStoredIdIsKeptAndNeverWrittenAgain) {
    // Only the id is set beforehand, so the check still runs and the activation that follows has
    // to carry this id.
    Store().SetString(GameBehaviorMgr::UUID_KEY, "AbCdEfGhIj012345");
    GameBehaviorMgr* reporter = StartReporter();
    EXPECT_EQ(reporter->userUUID, "AbCdEfGhIj012345");
    EXPECT_TRUE(Logged("[GameBehavior] Loaded existing UUID: AbCdEfGhIj012345"));
    EXPECT_EQ(ArrivedActions(), std::vector<std::string>{"active"});
    EXPECT_EQ(server.ReportParams().at(0).find("imei")->second, "AbCdEfGhIj012345");
}

TEST_F(ReporterTest, AnOfflineFirstStartDecidesForGoodAndNothingIsEverSent) {
    // A port with nothing listening: the connection is refused.
    std::string closed;
    {
        ReportingServer gone;
        // The address is kept while the server ends with this block, which frees its port.
        closed = gone.Base();
    }
    GameBehaviorMgr::reportService = closed;
    GameBehaviorMgr* reporter = StartReporter();
    FinishRequests();
    // A refused connection is stored as 2, the same value as a clear "not a buy user". An answer
    // that arrives but cannot be read stores nothing, as ConfigAnswerTest shows.
    EXPECT_EQ(Stored(GameBehaviorMgr::IS_MAILAING_KEY), 2);
    EXPECT_FALSE(reporter->isBuyUser);
    EXPECT_TRUE(te.Log().Contains("[GameBehavior] Package config check failed: "));
    EXPECT_TRUE(Logged("[GameBehavior] IsBuyUser: False"));
    EXPECT_EQ(Stored(GameBehaviorMgr::ACTIVE_KEY), -100);

    // Later starts reach a live server and still send nothing.
    GameBehaviorMgr::reportService = server.Base();
    for (int start = 0; start < 2; ++start) {
        reporter = RestartReporter();
        // Cleared after the restart, so the "skip reporting" line looked for below has to come
        // from this round's events.
        te.Log().Clear();
        for (int i = 0; i < 4; ++i) {
            ADMgr::InvokeOnNativeShow();
            ADMgr::InvokeOnRewardFinish();
        }
        reporter->LevelComplete(1);
        // Long enough to pass the 60 second threshold if play were being counted.
        te.StepFor(70.0);
        FinishRequests();
        EXPECT_TRUE(Logged("[GameBehavior] Not a buy user, skip reporting"));
    }
    EXPECT_EQ(server.Targets(), std::vector<std::string>{});
    // In the order level, video, screen, click: two starts give 2 levels and 2 x 4 = 8 native
    // impressions, while the 8 rewards stop at the limit of 5 and nothing was clicked.
    EXPECT_EQ(StoredCounters(), (GameBehaviorMgr::BehaviorData{2, 5, 8, 0}))
        << "the counters advance for every player";
    // The fallback is 0 here, so a key that was never written passes as well.
    EXPECT_EQ(Stored(GameBehaviorMgr::GAME_TIME_KEY, 0), 0) << "play is counted for buy users only";
}

// However the check fails, it is one line that says what was asked (the
// address without the query) and why.
TEST_F(ReporterTest, EachFailedCheckIsOneLineWithTheAddressButNotTheQuery) {
    std::string closed;
    {
        ReportingServer gone;
        closed = gone.Base();
    }
    struct Case {
        std::string what;
        std::string base;
        std::string body;
        int status;
        std::string line;  // what the one line starts with
        engine::LogLevel level;
    };
    // One case for each way to fail: no connection, an error status in spite of a good body, and a
    // body that is not JSON. The last one passes its length of 6 because it holds a zero byte, at
    // which a plain C string would end.
    const std::vector<Case> table = {
        {"refused", closed, "", 200,
         "[GameBehavior] Package config check failed: GET " + closed + "/api/: ",
         engine::LogLevel::Error},
        {"an error status", server.Base(), R"({"code":1})", 503,
         "[GameBehavior] Package config check failed: GET " + server.Base() +
             "/api/: the server answered HTTP 503",
         engine::LogLevel::Error},
        {"garbage", server.Base(), std::string("\x89PNG\0\xff", 6), 200,
         "[GameBehavior] The package config response is not a JSON object with an integer code",
         engine::LogLevel::Warning},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        GameBehaviorMgr::reportService = c.base;
        server.AnswerConfig(c.body, c.status);
        // Makes each case a first start. Without it the 2 stored by the refused case would keep
        // the following cases from asking at all.
        Store().DeleteAll();
        // The restart's own set-up lines (the ad manager starting again
        // without its configuration for a moment) are not the check's.
        RestartReporter();
        te.Log().Clear();
        // The outcome of the check is logged while this waits, after the log was cleared, so its
        // line is not lost.
        FinishRequests();
        const std::vector<std::string> complaints = Complaints(te.Log());
        ASSERT_EQ(complaints.size(), 1u) << ::testing::PrintToString(complaints);
        // rfind with position 0 matches only at the very beginning, which makes this a prefix
        // test; the rest of the line may differ from system to system.
        EXPECT_EQ(complaints[0].rfind(c.line, 0), 0u) << complaints[0];
        EXPECT_THAT(complaints[0], ::testing::Not(::testing::HasSubstr("pkg=")));
        int atLevel = 0;
        // There is exactly one warning or error at this point, so finding one line at the expected
        // level proves that it is that line's level.
        for (const engine::LogLine& line : te.Log().Lines())
            atLevel += line.level == c.level ? 1 : 0;
        EXPECT_EQ(atLevel, 1);
    }
}

TEST_F(ReporterTest, AnErrorStatusFromTheCheckDecidesNotABuyUser) {
    // The body alone would mean a buy user, so the stored 2 shows that the status is looked at
    // first.
    server.AnswerConfig(R"({"code":1,"status":0})", 500);
    StartReporter();
    FinishRequests();
    EXPECT_EQ(Stored(GameBehaviorMgr::IS_MAILAING_KEY), 2);
    EXPECT_TRUE(te.Log().Contains("[GameBehavior] Package config check failed: "));
    // The one request is the check itself; no activation follows it.
    EXPECT_EQ(server.Targets().size(), 1u);
}

struct ConfigAnswer {
    const char* name;
    const char* body;
    int stored;  // -1: nothing stored
};

class ConfigAnswerTest : public ReporterTest, public ::testing::WithParamInterface<ConfigAnswer> {};

TEST_P(ConfigAnswerTest, OnlyAnIntegerCodeDecides) {
    server.AnswerConfig(GetParam().body);
    GameBehaviorMgr* reporter = StartReporter();
    FinishRequests();
    // The fallback equals the -1 of the table, so an undecided case passes only if the key is
    // absent.
    EXPECT_EQ(Stored(GameBehaviorMgr::IS_MAILAING_KEY, -1), GetParam().stored);
    EXPECT_EQ(reporter->isBuyUser, GetParam().stored == 1);
    const bool read = GetParam().stored != -1;
    EXPECT_EQ(te.Log().Contains("nothing is stored and the check runs again at the next start"),
              !read);
    EXPECT_EQ(server.ConfigRequests(), 1);
    // Undecided: the next start asks again; decided: it never does.
    RestartReporter();
    FinishRequests();
    // An unread answer leaves the question open and costs a second request at the restart, while a
    // stored 1 or 2 keeps the total at one.
    EXPECT_EQ(server.ConfigRequests(), read ? 1 : 2);
}

// Code 1 is a buy user and other integers, such as 0 and 7, are a final no; status plays no part.
// A missing code, the text "1", the fraction 1.5 and 99999999999, which does not fit a 32-bit int,
// stay undecided instead of counting as a no.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConfigAnswerTest,
    ::testing::Values(ConfigAnswer{"BuyUser", R"({"code":1,"status":0})", 1},
                      ConfigAnswer{"CodeOnly", R"({"code":1})", 1},
                      ConfigAnswer{"NotABuyUser", R"({"code":0,"status":0})", 2},
                      ConfigAnswer{"OtherCode", R"({"code":7,"status":1})", 2},
                      ConfigAnswer{"Html", "<html>502 Bad Gateway</html>", -1},
                      ConfigAnswer{"Empty", "", -1}, ConfigAnswer{"Cut", R"({"code":1,"sta)", -1},
                      ConfigAnswer{"Array", "[1,0]", -1},
                      ConfigAnswer{"NoCode", R"({"status":0})", -1},
                      ConfigAnswer{"TextCode", R"({"code":"1"})", -1},
                      ConfigAnswer{"FractionCode", R"({"code":1.5})", -1},
                      ConfigAnswer{"HugeCode", R"({"code":99999999999})", -1}),
    [](const auto& info) { return std::string(info.param.name); });

struct TimeStart {
    const char* name;
    int stored;
    const char* report;  // sent by the first counted second; "" for none
};

class PlayTimeTest : public ReporterTest, public ::testing::WithParamInterface<TimeStart> {};

TEST_P(PlayTimeTest, TheFirstCountedSecondReportsAtItsThreshold) {
    KnownBuyUser(GetParam().stored);
    StartReporter();
    // The first second is counted during the start, without a frame being stepped here, so a
    // stored 59 already reads 60 and its report is on the way.
    EXPECT_EQ(Stored(GameBehaviorMgr::GAME_TIME_KEY), GetParam().stored + 1);
    const std::string report = GetParam().report;
    EXPECT_EQ(ArrivedActions(),
              report.empty() ? std::vector<std::string>{} : std::vector<std::string>{report});
}

// Each threshold case is stored one second short, for example 299 + 1 = 300 for time5. PastAMinute
// goes from 60 to 61 and sends nothing, so a report belongs to the exact second and is not made up
// for later.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, PlayTimeTest,
    ::testing::Values(TimeStart{"Minute", 59, "time1"}, TimeStart{"Five", 299, "time5"},
                      TimeStart{"Ten", 599, "time10"}, TimeStart{"Fifteen", 899, "time15"},
                      TimeStart{"Twenty", 1199, "time20"}, TimeStart{"TwentyFive", 1499, "time25"},
                      TimeStart{"Thirty", 1799, "time30"}, TimeStart{"First", 0, ""},
                      TimeStart{"PastAMinute", 60, ""}, TimeStart{"Limit", 1809, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReporterTest, TheWholeSeriesOnGameTimeAndTheCounterEndsAtItsLimit) {
    // Quarter-second frames keep half an hour of play affordable, at four frames a second, and
    // 0.25 is exact in binary, so the long sum of frame times gathers no rounding error.
    te.SetFrameTime(0.25);
    KnownBuyUser(0);
    StartReporter();
    // Steps until the stored counter reaches the given second. The bound of 2000 makes a stalled
    // counter fail the assertion instead of stepping forever.
    const auto countedUpTo = [&](int seconds) {
        return te.StepUntil([&] { return Stored(GameBehaviorMgr::GAME_TIME_KEY) >= seconds; },
                            2000.0);
    };
    std::vector<std::string> expected;
    for (int threshold : {60, 300, 600, 900, 1200, 1500, 1800}) {
        SCOPED_TRACE(threshold);
        // Stops one second short, so that a report sent too early is caught before the threshold
        // itself is reached.
        ASSERT_TRUE(countedUpTo(threshold - 1));
        EXPECT_EQ(ArrivedActions(), expected) << "nothing before the threshold";
        ASSERT_TRUE(countedUpTo(threshold));
        // The action names minutes: 60 / 60 gives time1 and 1800 / 60 gives time30.
        expected.push_back("time" + std::to_string(threshold / 60));
        EXPECT_EQ(ArrivedActions(), expected);
    }
    // Counter value n is reached after n - 1 waits of a second, so 1811 falls at about 1810
    // seconds of game time.
    ASSERT_TRUE(countedUpTo(1811));
    // The first second is counted at the start, then one a second.
    EXPECT_NEAR(engine::Time::GameTime(), 1810.0, 0.5);
    te.StepFor(30.0);
    EXPECT_EQ(Stored(GameBehaviorMgr::GAME_TIME_KEY), 1811) << "the task has ended";
    EXPECT_EQ(ArrivedActions(), expected) << "and reported nothing more";
}

TEST_F(ReporterTest, PausedTimeIsNotCounted) {
    // 100 lies between the thresholds 60 and 300, so no report falls into this test.
    KnownBuyUser(100);
    StartReporter();
    te.StepFor(3.0);
    const int counted = Stored(GameBehaviorMgr::GAME_TIME_KEY);
    // At scale 0 the game time stands still while frames are still stepped, so the wait between
    // two counts never ends. The scale is a static setting, which is why the fixture's TearDown
    // puts it back to 1.
    engine::Time::SetScale(0.0);
    te.StepFor(20.0);
    EXPECT_EQ(Stored(GameBehaviorMgr::GAME_TIME_KEY), counted);
    engine::Time::SetScale(1.0);
    te.StepFor(2.0);
    EXPECT_EQ(Stored(GameBehaviorMgr::GAME_TIME_KEY), counted + 2);
}

TEST_F(ReporterTest, AStartPastTheLimitAddsOneSecondAndReportsNothing) {
    KnownBuyUser(1810);
    StartReporter();
    te.StepFor(10.0);
    // The counter is raised before the limit is looked at. From 1810 it becomes 1811 and the task
    // ends, so ten seconds add one; the restart below does the same from 1811 to 1812.
    EXPECT_EQ(Stored(GameBehaviorMgr::GAME_TIME_KEY), 1811);
    RestartReporter();
    te.StepFor(10.0);
    EXPECT_EQ(Stored(GameBehaviorMgr::GAME_TIME_KEY), 1812);
    EXPECT_EQ(ArrivedActions(), std::vector<std::string>{});
}

TEST_F(ReporterTest, NativeImpressionsAreReportedAtTheirCountsUpToTwentyTwo) {
    // With 5 seconds stored the next time report is far off, so only the ad events under test can
    // reach the server. Several tests below start the same way.
    KnownBuyUser(5);
    StartReporter();
    std::vector<std::string> after5th, after23rd;
    for (int shown = 1; shown <= 25; ++shown) {
        ADMgr::InvokeOnNativeShow();
        // Reading the actions waits for the reports in flight, so the snapshot shows what the
        // first five impressions sent before the sixth adds its own.
        if (shown == 5)
            after5th = ArrivedActions();
    }
    EXPECT_EQ(after5th, std::vector<std::string>{"screen4"}) << "the 5th is not reported";
    EXPECT_THAT(ArrivedActions(), UnorderedElementsAre("screen4", "screen6", "screen8", "screen10",
                                                       "screen14", "screen18", "screen22"));
    // The limit is also the last reported count: once screen_num is 22 it is no longer raised, so
    // screen22 cannot be sent a second time.
    EXPECT_EQ(StoredCounters().screen_num, 22) << "the 23rd and later change nothing";
}

TEST_F(ReporterTest, TheSixthVideoAndTheSixthClickChangeNothing) {
    KnownBuyUser(5);
    GameBehaviorMgr* reporter = StartReporter();
    // Videos and clicks are counted apart, each up to 5, so the sixth round raises neither and
    // sends neither show6 nor click6.
    for (int i = 0; i < 6; ++i) {
        ADMgr::InvokeOnRewardFinish();
        ADMgr::InvokeOnNativeClick();
    }
    // Reports in flight together arrive in any order.
    EXPECT_THAT(ArrivedActions(),
                UnorderedElementsAre("show1", "click1", "show2", "click2", "show3", "click3",
                                     "show4", "click4", "show5", "click5"));
    EXPECT_EQ(StoredCounters(), (GameBehaviorMgr::BehaviorData{0, 5, 0, 5}));
    EXPECT_EQ(reporter->behaviorData, StoredCounters());
    // Pins the exact text, including the order of its members, because later starts read the
    // counters back from it.
    EXPECT_EQ(Store().GetString(GameBehaviorMgr::BEHAVIOR_DATA_KEY, ""),
              R"({"level_num":0,"video_num":5,"screen_num":0,"click_num":5})");
}

TEST_F(ReporterTest, LevelsAreCountedAndOnlyTheListedNumbersReported) {
    KnownBuyUser(5);
    GameBehaviorMgr* reporter = StartReporter();
    reporter->LevelComplete(3);
    // level_num counts completions and does not hold the level's number: finishing level 3 first
    // makes it 1.
    EXPECT_EQ(StoredCounters().level_num, 1);
    EXPECT_EQ(ArrivedActions(), std::vector<std::string>{}) << "3 is not a reported level";
    reporter->LevelComplete(10);
    EXPECT_EQ(ArrivedActions(), std::vector<std::string>{"L10"});
    // Eight more after levels 3 and 10 bring the count to its limit of ten. 5, 7 and 9 use up
    // places in that count although they are not reported.
    for (int level : {1, 2, 4, 6, 8, 5, 7, 9})
        reporter->LevelComplete(level);
    EXPECT_EQ(StoredCounters().level_num, 10);
    // Level 1 is one of the reported numbers, but the count is full by now, so L1 appears just
    // once below.
    reporter->LevelComplete(1);
    EXPECT_EQ(StoredCounters().level_num, 10);
    EXPECT_THAT(ArrivedActions(), UnorderedElementsAre("L10", "L1", "L2", "L4", "L6", "L8"))
        << "after ten completions nothing more";
}

TEST_F(ReporterTest, ARewardWatchedThroughTheChannelIsReportedAsShow) {
    BuildEntry(2);
    KnownBuyUser(5);
    StartReporter();
    int granted = 0;
    ADMgr::Instance()->ShowReward([&] { ++granted; });
    Answer(205, 0);  // closed early: no reward, no report
    ADMgr::Instance()->ShowReward([&] { ++granted; });
    Answer(205, 1);
    // Raises screen_num to 1 without a report, since the first reported impression is the fourth.
    ADMgr::Instance()->ShowNative(ADFrame::NativeType::Pause, false);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(ArrivedActions(), std::vector<std::string>{"show1"});
    // One video, although two were opened: the one closed early is not counted.
    EXPECT_EQ(StoredCounters(), (GameBehaviorMgr::BehaviorData{0, 1, 1, 0}));
}

TEST_F(ReporterTest, CountersSurviveTheNextStart) {
    KnownBuyUser(5);
    StartReporter();
    // Three impressions stay one short of the first reported count, so the stored 3 is what lets
    // the next start send screen4.
    for (int i = 0; i < 3; ++i)
        ADMgr::InvokeOnNativeShow();
    ADMgr::InvokeOnRewardFinish();
    FinishRequests();
    GameBehaviorMgr* second = RestartReporter();
    EXPECT_EQ(second->behaviorData, (GameBehaviorMgr::BehaviorData{0, 1, 3, 0}));
    ADMgr::InvokeOnNativeShow();
    // show1 was sent by the first start and is still in the server's list, which a restart does
    // not empty.
    EXPECT_THAT(ArrivedActions(), UnorderedElementsAre("show1", "screen4"));
}

struct StoredText {
    const char* name;
    const char* text;
    // What the reporter should hold after reading the text, in the order level, video, screen,
    // click.
    GameBehaviorMgr::BehaviorData read;
    bool warned;
};

class StoredCountersTest : public ReporterTest, public ::testing::WithParamInterface<StoredText> {};

TEST_P(StoredCountersTest, UnreadableTextStartsAtZeroAndIsReplaced) {
    Store().SetString(GameBehaviorMgr::BEHAVIOR_DATA_KEY, GetParam().text);
    // Decided as not a buy user, so nothing is sent; the counters are still read, raised and
    // stored.
    Store().SetInt(GameBehaviorMgr::IS_MAILAING_KEY, 2);
    GameBehaviorMgr* reporter = StartReporter();
    EXPECT_EQ(reporter->behaviorData, GetParam().read);
    EXPECT_EQ(te.Log().Count("[GameBehavior] The stored behavior data is not JSON; the counters "
                             "start at 0"),
              GetParam().warned ? 1 : 0);
    // The start writes the counters back in their normal form, so text that was unreadable,
    // incomplete or in another order is replaced before the first event.
    EXPECT_EQ(Store().GetString(GameBehaviorMgr::BEHAVIOR_DATA_KEY, ""), GetParam().read.ToJson());
    ADMgr::InvokeOnRewardFinish();
    GameBehaviorMgr::BehaviorData next = GetParam().read;
    // Follows the reporter's own limit of 5 videos; a text that reads as 2 is stored as 3 after
    // the reward.
    next.video_num = std::min(next.video_num + 1, 5);
    EXPECT_EQ(StoredCounters(), next);
}

// A JSON object is accepted even when members are missing or have the wrong type: "3", 2.5 and
// null each read as 0 without a warning. Valid JSON that is not an object, such as 17 or
// [1,2,3,4], is warned about like garbage.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredCountersTest,
    ::testing::Values(StoredText{"Written",
                                 R"({"level_num":1,"video_num":2,"screen_num":3,"click_num":4})",
                                 {1, 2, 3, 4},
                                 false},
                      StoredText{"OtherOrderWithSpaces",
                                 R"( { "click_num" : 4, "level_num" : 1 } )",
                                 {1, 0, 0, 4},
                                 false},
                      StoredText{"MissingMembers", R"({"video_num":3})", {0, 3, 0, 0}, false},
                      StoredText{"WrongTypes",
                                 R"({"video_num":"3","screen_num":2.5,"click_num":null})",
                                 {0, 0, 0, 0},
                                 false},
                      StoredText{"Garbage", "garbage", {0, 0, 0, 0}, true},
                      StoredText{"Cut", R"({"level_num":1,"video_n)", {0, 0, 0, 0}, true},
                      StoredText{"Array", "[1,2,3,4]", {0, 0, 0, 0}, true},
                      StoredText{"Number", "17", {0, 0, 0, 0}, true},
                      StoredText{"BadBytes", "\xff\xfe{\"video_num\":1}", {0, 0, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReporterTest, QueryValuesArePercentEncoded) {
    KnownBuyUser(5);
    // Marks the activation as not yet sent, so the start sends one with the package name and app
    // id given by the fixture, before the configuration replaces them.
    Store().SetInt(GameBehaviorMgr::ACTIVE_KEY, 0);
    Store().SetString(GameBehaviorMgr::UUID_KEY, "id&x=1 2");
    StartReporter("com.kav game&APPID=0");
    FinishRequests();
    ASSERT_EQ(server.Targets().size(), 1u);
    // A space becomes %20, & becomes %26 and = becomes %3D, so the "&APPID=0" inside the package
    // name stays part of pkg. Unencoded, it would reach the server as a second APPID.
    EXPECT_EQ(server.Targets()[0],
              "/api/index/huawei?pkg=com.kav%20game%26APPID%3D0&imei=id%26x%3D1%202"
              "&oaid=id%26x%3D1%202&action=active&APPID=111");
    const auto params = server.ReportParams().at(0);
    EXPECT_EQ(params.count("APPID"), 1u);
    EXPECT_EQ(params.find("pkg")->second, "com.kav game&APPID=0");
}

TEST_F(ReporterTest, WithoutAServerAddressNothingIsSentAndOneWarningSaysSo) {
    GameBehaviorMgr::reportService.clear();
    GameBehaviorMgr* reporter = StartReporter();
    FinishRequests();
    // No request was made, so nothing is decided; a refused connection, by contrast, is stored as
    // 2.
    EXPECT_EQ(Stored(GameBehaviorMgr::IS_MAILAING_KEY), -100) << "still undecided";
    EXPECT_FALSE(reporter->isBuyUser);
    // A buy user decided earlier: its reports have nowhere to go either.
    KnownBuyUser(59);
    Store().SetInt(GameBehaviorMgr::ACTIVE_KEY, 0);
    te.Log().Clear();
    reporter = RestartReporter();
    ADMgr::InvokeOnRewardFinish();
    ADMgr::InvokeOnRewardFinish();
    FinishRequests();
    EXPECT_EQ(te.Log().Count("[GameBehavior] No reporting server address is set (report_url); "
                             "nothing is sent"),
              1);
    EXPECT_EQ(server.Targets(), std::vector<std::string>{});
    // The counters and the play time advance although their reports could not be sent.
    EXPECT_EQ(StoredCounters().video_num, 2);
    EXPECT_EQ(Stored(GameBehaviorMgr::GAME_TIME_KEY), 60);
}

TEST_F(ReporterTest, ASecondReporterRemovesItselfAndTheFirstKeepsCounting) {
    KnownBuyUser(5);
    GameBehaviorMgr* first = StartReporter();
    GameBehaviorMgr* second = StartReporter();
    // Gives the second reporter's removal a frame to take effect before the object is looked up by
    // name.
    te.Step();
    EXPECT_EQ(GameBehaviorMgr::Instance(), first);
    EXPECT_EQ(te->Find("GameBehaviorMgr")->GetComponent<GameBehaviorMgr>(), first);
    (void)second;
    ADMgr::InvokeOnRewardFinish();
    // Had both reporters stayed subscribed to the ad events, the one reward would have been
    // handled twice.
    EXPECT_EQ(ArrivedActions(), std::vector<std::string>{"show1"}) << "counted once";
    EXPECT_TRUE(first->Object().SurvivesSceneSwitch());
}

TEST_F(ReporterTest, AFailedReportIsLoggedAndNotSentAgain) {
    KnownBuyUser(5);
    std::string closed;
    {
        ReportingServer gone;
        closed = gone.Base();
    }
    GameBehaviorMgr::reportService = closed;
    StartReporter();
    ADMgr::InvokeOnRewardFinish();
    FinishRequests();
    EXPECT_TRUE(te.Log().Contains("[GameBehavior] Request Failed:\nURL: " + closed));
    EXPECT_TRUE(te.Log().Contains("\nAction: show1\nError: GET " + closed + "/api/index/huawei: "));
    const std::vector<std::string> complaints = Complaints(te.Log());
    // Counts only the lines that name the action endpoint, because the log was not cleared and may
    // hold warnings from the start itself.
    EXPECT_EQ(std::count_if(complaints.begin(), complaints.end(),
                            [](const std::string& line) {
                                return line.find("/api/index/huawei") != std::string::npos;
                            }),
              1)
        << "one line for the one failed report: " << ::testing::PrintToString(complaints);
    GameBehaviorMgr::reportService = server.Base();
    // Leaves time for a repeat of show1 to reach the live server, if there were one.
    te.StepFor(5.0);
    ADMgr::InvokeOnRewardFinish();
    // The failed report still used up its count, so the next reward is the second video and show1
    // is never made up for.
    EXPECT_EQ(ArrivedActions(), std::vector<std::string>{"show2"});
}

}  // namespace
}  // namespace KAV::Reporting::test
