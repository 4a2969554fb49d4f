/*
 * Checks the rules that decide whether a banner, another native ad or a treasure chest may be
 * shown: working hours, blocking dates, region, special dates and the remote switch. Each test
 * builds a parameter object, sets the clock or a local HTTP service, creates a gate through Gate
 * and compares its answers with the static values of the limit classes. Those values are shared by
 * all gates, so table tests call ResetFrame before each round. Service addresses have to be set
 * before the gate is created, and FinishRequests has to run before an answer can be expected.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "AdFrameFixture.h"
#include "ad_frame/NomalADLimit.h"

namespace KAV::ADFrame::test {
namespace {

using engine::DateTime;

// A port nothing listens on: bound, then closed again.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port field stays 0 from the value initialisation, which lets the system choose a free
    // port; getsockname then reads back which one it was.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = -1;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // Runs on failure too, so the descriptor never leaks; the result is then -1. Closing the
    // socket is also what makes a later connection to the port be refused.
    if (fd >= 0)
        close(fd);
    return port;
}

// 2026-01-15 is a Thursday, 2026-01-17 a Saturday.
constexpr DateTime kThursday{2026, 1, 15, 10, 0, 0};

class GatingRulesTest : public AdFrameTest {
protected:
    // The gating object of `T` set up with `param`, on an object of its own.
    template <class T>
    T* Gate(const AdParamScriptObject& param,
            std::shared_ptr<SelectedDatesScriptObject> dates = nullptr) {
        // OnInit is called by hand and passes the settings into static state, which is why several
        // tests drop the returned pointer and ask ADLimit directly. Without dates the pointer
        // handed over is null.
        T* gate = te.Create("ADMgr")->AddComponent<T>();
        gate->OnInit(param, std::move(dates));
        return gate;
    }
    // Opens only the working time rule on top of the fixture's settings, with both ends given as
    // hour and minute.
    static std::shared_ptr<AdParamScriptObject> WorkingTime(time_h_m start, time_h_m end) {
        auto param = Config();
        param->LimitWorkingTimeOpen = true;
        param->limitStrategy.start = start;
        param->limitStrategy.end = end;
        return param;
    }
    // The warning and error lines logged so far.
    std::vector<std::string> Complaints() {
        // Reads the whole log from the start, so a test that loops has to clear the log in each
        // round to count only its own lines. Ordinary information lines are left out.
        std::vector<std::string> lines;
        for (const engine::LogLine& line : te.Log().Lines())
            if (line.level == engine::LogLevel::Warning || line.level == engine::LogLevel::Error)
                lines.push_back(line.text);
        return lines;
    }
    // Opens only the region rule, with the list the lookup answer is to be matched against.
    static std::shared_ptr<AdParamScriptObject> Region(ADLocalEnum list) {
        auto param = Config();
        param->LimitLocationOpen = true;
        param->LimitLocationType = list;
        return param;
    }
};

TEST_F(GatingRulesTest, AFreshConfigurationHasTheDefaultSwitchesWindowAndOneEmptySet) {
    const AdParamScriptObject param;
    EXPECT_TRUE(param.BlackWhiteOpen);
    EXPECT_TRUE(param.HasTreasure);
    EXPECT_FALSE(param.LimitLocationOpen);
    EXPECT_FALSE(param.LimitWorkingTimeOpen);
    EXPECT_EQ(param.LimitLocationType, ADLocalEnum::少量地区屏蔽);
    EXPECT_EQ(param.limitStrategy.start.hour, 7);
    EXPECT_EQ(param.limitStrategy.start.minute, 0);
    EXPECT_EQ(param.limitStrategy.end.hour, 19);
    EXPECT_EQ(param.limitStrategy.end.minute, 0);
    ASSERT_EQ(param.adParams.size(), 1u);
    EXPECT_TRUE(param.adParams[0].adName.empty());
    EXPECT_EQ(param.adParams[0].platform, Platform::VivoRpk);
    EXPECT_EQ(param.adParams[0].ADLimitType, ::KAV::ADFrame::ADLimitType::正常屏蔽);
    EXPECT_EQ(param.adParams[0].BannerIDS.size(), 1u);
    EXPECT_NE(param.GetAdParam(0), nullptr);
    // The valid range is 0 to size - 1. An index outside it gives null instead of an exception, so
    // callers have to check the result.
    EXPECT_EQ(param.GetAdParam(1), nullptr) << "one set: index 1 is out of range";
    EXPECT_EQ(param.GetAdParam(-1), nullptr);
}

TEST_F(GatingRulesTest, TheDefaultWindowCoversSevenToTheLastMinuteOfSevenPmOnWeekdays) {
    struct Case {
        int hour, minute, second;
        bool inside;
    };
    // The end minute counts in full: 19:00:59 is still inside and 19:01:00 is the first moment
    // outside. Seconds play no part.
    const std::vector<Case> table = {
        {6, 59, 59, false}, {7, 0, 0, true},   {12, 30, 0, true}, {18, 59, 0, true},
        {19, 0, 0, true},   {19, 0, 59, true}, {19, 1, 0, false}, {23, 0, 0, false},
    };
    Gate<NomalADLimit>(*WorkingTime({7, 0}, {19, 0}));
    for (const Case& c : table) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" +
                     std::to_string(c.second));
        // The 15th is a Thursday, so the weekday check passes and both functions must agree in
        // every row.
        te.SetWallClock({2026, 1, 15, c.hour, c.minute, c.second});
        EXPECT_EQ(ADLimit::IsWorkingHour(), c.inside);
        EXPECT_EQ(ADLimit::IsWorkingTime(), c.inside);
    }
}

TEST_F(GatingRulesTest, TheStartMinuteIsIgnoredAndTheEndMinuteCounts) {
    Gate<NomalADLimit>(*WorkingTime({8, 30}, {17, 15}));
    // With a start of 8:30 the window already opens at 8:00, because only the start hour is
    // compared. The end keeps its minutes: 17:15 is inside and 17:16 is not.
    const std::vector<std::pair<DateTime, bool>> table = {
        {{2026, 1, 15, 7, 59, 0}, false},
        {{2026, 1, 15, 8, 0, 0}, true},
        {{2026, 1, 15, 17, 15, 0}, true},
        {{2026, 1, 15, 17, 16, 0}, false},
    };
    for (const auto& [at, inside] : table) {
        SCOPED_TRACE(at.ToText());
        te.SetWallClock(at);
        EXPECT_EQ(ADLimit::IsWorkingHour(), inside);
    }
}

TEST_F(GatingRulesTest, WeekendsAreNeverWorkingTimeAndAnOpenRuleLogsIt) {
    // The window spans the whole day, so the weekday alone decides the result.
    NomalADLimit* gate = Gate<NomalADLimit>(*WorkingTime({0, 0}, {23, 59}));
    te.SetWallClock({2026, 1, 17, 12, 0, 0});  // Saturday
    EXPECT_FALSE(ADLimit::IsWorkingDay());
    EXPECT_FALSE(ADLimit::IsWorkingTime());
    EXPECT_TRUE(gate->CanShowBanner());
    te.SetWallClock({2026, 1, 18, 12, 0, 0});  // Sunday
    EXPECT_FALSE(ADLimit::IsWorkingTime());
    // The time line is written only when the rule really applies, so two weekend days leave no
    // trace of it.
    EXPECT_FALSE(Logged("KAV_AD_Frame - Time"));
    te.SetWallClock({2026, 1, 19, 12, 0, 0});  // Monday
    EXPECT_TRUE(ADLimit::IsWorkingTime());
    EXPECT_TRUE(Logged("KAV_AD_Frame - Time"));
    EXPECT_FALSE(gate->CanShowBanner());
    EXPECT_FALSE(gate->CanShowOtherNative());
    EXPECT_FALSE(gate->CanShowTreasure());
}

TEST_F(GatingRulesTest, WorkingTimeBlockingOffNeverBlocks) {
    auto param = WorkingTime({7, 0}, {19, 0});
    param->LimitWorkingTimeOpen = false;
    NomalADLimit* gate = Gate<NomalADLimit>(*param);
    te.SetWallClock(kThursday);
    // The hour check looks at the clock and the window only; the switch takes effect in
    // IsWorkingTime, which is the one that blocks.
    EXPECT_TRUE(ADLimit::IsWorkingHour());
    EXPECT_FALSE(ADLimit::IsWorkingTime());
    EXPECT_TRUE(gate->CanShowBanner());
}

TEST_F(GatingRulesTest, ABlockingDateOneSecondAheadBlocksAndOneEqualToNowDoesNot) {
    te.SetWallClock(kThursday);
    auto param = Config();
    // The clock stands at 10:00:00. A limit of 10:00:01 is still ahead and blocks, while the
    // treasure limit of 10:00:00 equals now and counts as over.
    param->limitTime = SerializableDateTime(kThursday.AddSeconds(1));
    param->limitTime_treasure = SerializableDateTime(kThursday);
    NomalADLimit* gate = Gate<NomalADLimit>(*param);
    EXPECT_TRUE(gate->IsLimitTime());
    EXPECT_TRUE(Logged("KAV_AD_Frame - NormalDate"));
    EXPECT_FALSE(gate->CanShowBanner());
    EXPECT_FALSE(gate->CanShowOtherNative());
    EXPECT_FALSE(gate->IsLimitOver_treasure());
    EXPECT_TRUE(gate->CanShowTreasure());
    // The wall clock moves with the steps and reaches 10:00:01, so the limit is no longer in the
    // future.
    te.StepFor(1.0);  // the blocking moment is now
    EXPECT_FALSE(gate->IsLimitTime());
    EXPECT_TRUE(gate->CanShowBanner());
}

TEST_F(GatingRulesTest, NoTreasureInTheConfigurationBlocksTheChestFirst) {
    auto param = Config();
    param->HasTreasure = false;
    NomalADLimit* gate = Gate<NomalADLimit>(*param);
    // The missing treasure affects the chest alone; the banner has its own rules and stays
    // allowed.
    EXPECT_FALSE(gate->CanShowTreasure());
    EXPECT_TRUE(gate->CanShowBanner());
}

TEST_F(GatingRulesTest, AnInvalidBlockingDateKeepsThePreviousValueWithAnError) {
    auto param = Config();
    // February 2024 has 29 days, so the 30th has no valid conversion.
    param->limitTime = SerializableDateTime(2024, 2, 30);
    EXPECT_FALSE(param->limitTime.ToDateTime().has_value()) << "no rolling over into March";
    te.SetWallClock(kThursday);
    // Resetting sets the limit to the current moment, so the clock must be set first. The invalid
    // date then leaves that value in place, and a limit equal to now does not block.
    ADLimit::ResetState();
    NomalADLimit* gate = Gate<NomalADLimit>(*param);
    EXPECT_EQ(ADLimit::limitTime, kThursday);
    EXPECT_FALSE(gate->IsLimitTime());
    EXPECT_TRUE(te.Log().Contains("limitTime 2024-02-30 is not a valid date-time"));
}

TEST_F(GatingRulesTest, TheRegionListsHaveTheirEntriesInOrder) {
    const auto lists = ADLimit::DefaultRegionLists();
    // at() throws for a type without a list, so the sizes below also prove that each of the three
    // keys exists.
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists.at(ADLocalEnum::少量地区屏蔽).size(), 6u);
    EXPECT_EQ(lists.at(ADLocalEnum::少量地区屏蔽加部分屏蔽).size(), 10u);
    ASSERT_EQ(lists.at(ADLocalEnum::大量地区屏蔽).size(), 30u);
    EXPECT_EQ(lists.at(ADLocalEnum::大量地区屏蔽)[1], "石家庄");
    EXPECT_EQ(lists.at(ADLocalEnum::大量地区屏蔽).back(), "广东省");
    EXPECT_EQ(lists.at(ADLocalEnum::少量地区屏蔽加部分屏蔽).back(), "南京市");
}

TEST_F(GatingRulesTest, TheIpAnswerIsMatchedAgainstTheChosenList) {
    struct Case {
        std::string answer;
        ADLocalEnum list;
        bool blocked;
    };
    // A place is blocked when a list entry occurs somewhere in the answer. The Changsha answer
    // passes the list of 6 entries but is caught by the list of 10, and the Shenzhen answer is
    // caught in the long list by its province alone.
    const std::vector<Case> table = {
        {"广东省深圳市 电信", ADLocalEnum::少量地区屏蔽, true},
        {"广东省深圳市 电信", ADLocalEnum::大量地区屏蔽, true},  // through 广东省
        {"湖南省长沙市 联通", ADLocalEnum::少量地区屏蔽, false},
        {"湖南省长沙市 联通", ADLocalEnum::少量地区屏蔽加部分屏蔽, true},
        {"河北省石家庄 移动", ADLocalEnum::大量地区屏蔽, true},
        {"浙江省温州市", ADLocalEnum::大量地区屏蔽, false},
        // A region type without a list: the answer arrives, nothing is blocked.
        {"广东省深圳市", static_cast<ADLocalEnum>(2), false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.answer + " / list " + std::to_string(static_cast<int>(c.list)));
        // The lookup result is static; without the reset the answer of the previous row would
        // still stand and no new lookup could be observed.
        ResetFrame();
        ServiceStub service("/getIp", 200, c.answer);
        ASSERT_TRUE(service.Start());
        ADLimit::ipLocationService = service.Base();
        NomalADLimit* gate = Gate<NomalADLimit>(*Region(c.list));
        // Holds for every row, including those that end up allowed, because an unknown place
        // counts as a blocked one.
        EXPECT_TRUE(ADLimit::IsLimitLocation()) << "blocks until the place is known";
        EXPECT_TRUE(Logged("广告初始化失败"));
        FinishRequests();
        EXPECT_EQ(service.Hits(), 1);
        EXPECT_TRUE(ADLimit::isAdInit);
        // The field is the stored result of the match and the function is what the gates ask;
        // after the answer they have to agree.
        EXPECT_EQ(ADLimit::isLimitLocation, c.blocked);
        EXPECT_EQ(ADLimit::IsLimitLocation(), c.blocked);
        EXPECT_EQ(gate->CanShowBanner(), !c.blocked);
        EXPECT_EQ(gate->CanShowTreasure(), !c.blocked);
        if (c.blocked) {
            EXPECT_TRUE(Logged("KAV_AD_Frame - Pos"));
        }
        // The step lets the destruction go through, so the next round starts with its own gate
        // only.
        te->Destroy(&gate->Object());
        te.Step();
    }
}

TEST_F(GatingRulesTest, AFailedLookupBlocksForTheRunAndIsNotRetried) {
    struct Case {
        std::string what;
        int status;
    };
    // Status 0 is this table's mark for a refused connection. The stub still runs in that round,
    // but the address points to a closed port, so its hit count has to stay 0.
    for (const Case& c : std::vector<Case>{{"an HTTP error", 500}, {"a refused connection", 0}}) {
        SCOPED_TRACE(c.what);
        ResetFrame();
        // Complaints reads the complete log, and the failure of the first round would otherwise be
        // counted in the second.
        te.Log().Clear();
        ServiceStub service("/getIp", c.status == 0 ? 200 : c.status, "北京市");
        ASSERT_TRUE(service.Start());
        ADLimit::ipLocationService =
            c.status == 0 ? "http://127.0.0.1:" + std::to_string(ClosedPort()) : service.Base();
        NomalADLimit* gate = Gate<NomalADLimit>(*Region(ADLocalEnum::大量地区屏蔽));
        FinishRequests();
        EXPECT_FALSE(ADLimit::isAdInit);
        // One error line for the failure, naming what was asked.
        const std::vector<std::string> complaints = Complaints();
        ASSERT_EQ(complaints.size(), 1u) << ::testing::PrintToString(complaints);
        // rfind with position 0 matches only at the start of the text. The reason at the end
        // depends on the kind of failure, so only the HTTP case is compared in full.
        EXPECT_EQ(complaints[0].rfind("GET " + ADLimit::ipLocationService + "/getIp: ", 0), 0u)
            << complaints[0];
        if (c.status != 0) {
            EXPECT_EQ(te.Log().Count("GET " + ADLimit::ipLocationService +
                                     "/getIp: the server answered HTTP 500"),
                      1);
        }
        // Ten questions over five seconds: each one is answered with a block from the stored state
        // and none may start another request.
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(gate->CanShowBanner());
            EXPECT_FALSE(gate->CanShowOtherNative());
            te.StepFor(1.0);
        }
        EXPECT_EQ(http->InFlightCount(), 0u) << "not retried";
        EXPECT_EQ(service.Hits(), c.status == 0 ? 0 : 1);
        te->Destroy(&gate->Object());
        te.Step();
    }
}

TEST_F(GatingRulesTest, WithoutAServiceAddressTheLookupFailsWithOneWarning) {
    // No address is set here. The lookup then counts as failed, so the region rule goes on
    // blocking.
    NomalADLimit* gate = Gate<NomalADLimit>(*Region(ADLocalEnum::少量地区屏蔽));
    te.StepFor(1.0);
    EXPECT_FALSE(gate->CanShowBanner());
    EXPECT_FALSE(gate->CanShowBanner());
    int warnings = 0;
    for (const engine::LogLine& line : te.Log().Lines())
        warnings += line.level == engine::LogLevel::Warning ? 1 : 0;
    // Both questions above are blocked, yet the missing address is reported once and not with
    // every question.
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(te.Log().Contains("no IP-location service address"));
}

TEST_F(GatingRulesTest, RegionBlockingOffAsksNoService) {
    // The service is up and its address is set, so zero hits show that the closed rule, not an
    // unreachable service, kept the lookup from starting.
    ServiceStub service("/getIp", 200, "北京市");
    ASSERT_TRUE(service.Start());
    ADLimit::ipLocationService = service.Base();
    NomalADLimit* gate = Gate<NomalADLimit>(*Config());
    te.StepFor(0.5);
    EXPECT_EQ(service.Hits(), 0);
    EXPECT_FALSE(ADLimit::IsLimitLocation());
    EXPECT_TRUE(gate->CanShowBanner());
}

TEST_F(GatingRulesTest, TodaysFirstSpecialDateWithATypeIsEnforced) {
    te.SetWallClock(kThursday);
    // With the clock on the 15th, the entry of the 14th does not match and type 0 counts as no
    // type. Type 2 comes next and wins; type 1 for the same day is never reached.
    auto dates = std::make_shared<SelectedDatesScriptObject>();
    dates->AddDate({2026, 1, 14}, 3);
    dates->AddDate({2026, 1, 15}, 0);
    dates->AddDate({2026, 1, 15}, 2);
    dates->AddDate({2026, 1, 15}, 1);
    Gate<NomalADLimit>(*Config(), dates);
    EXPECT_EQ(ADLimit::TodayEnforceAdType(), 2);
    EXPECT_TRUE(Logged(" AD - Special Date2"));
    // Midnight of the 16th has no entry, and the result falls back to 0.
    te.SetWallClock({2026, 1, 16, 0, 0, 0});
    EXPECT_EQ(ADLimit::TodayEnforceAdType(), 0);
}

TEST_F(GatingRulesTest, SpecialDatesKeepTheirTextAndType) {
    SelectedDatesScriptObject dates;
    dates.AddDate({2024, 10, 1}, 2);
    ASSERT_EQ(dates.GetSelectedDates().size(), 1u);
    // Taken by reference, so the change made through it reaches the entry inside the list.
    DateInfo& info = dates.GetSelectedDates()[0];
    EXPECT_EQ(info.GetDateString(), "2024-10-01");
    EXPECT_EQ(info.type, 2);
    info.SetDateFromString({2025, 3, 9});
    EXPECT_EQ(info.GetDateString(), "2025-03-09");
    EXPECT_EQ(info.date.year, 2024) << "only the text changes";
    EXPECT_EQ(info.date.month, 10);
}

// --- the remote switch -------------------------------------------------------

// A switch service answering /api/index/params, keeping the last request's
// raw target.
class SwitchService : public KAV::test::LocalHttpServer {
public:
    // The handler runs on a server thread and works on its own copies of status and body. Only
    // target_ and hold are shared with the test, the first under the mutex and the second as an
    // atomic.
    SwitchService(int status, std::string body) {
        Routes().Get("/api/index/params",
                     [this, status, body](const httplib::Request& req, httplib::Response& res) {
                         {
                             // The inner scope frees the mutex before the wait, so Target() can be
                             // called while an answer is being held back.
                             std::lock_guard<std::mutex> lock(mutex_);
                             target_ = req.target;
                         }
                         // A stall: the answer waits until the test lets it go.
                         for (int i = 0; i < 1000 && hold; ++i)
                             std::this_thread::sleep_for(std::chrono::milliseconds(10));
                         res.status = status;
                         res.set_content(body, "text/plain");
                     });
    }
    std::string Target() {
        std::lock_guard<std::mutex> lock(mutex_);
        return target_;
    }
    // Set this before the first request to hold the answer. The handler gives up after 1000 waits
    // of 10 ms, about 10 seconds, so a flag that is never cleared cannot block it forever.
    std::atomic<bool> hold{false};

private:
    std::mutex mutex_;
    std::string target_;
};

// One switch body with the two values it must leave behind and the three answers that follow from
// them.
struct SwitchCase {
    std::string body;
    int getGGType, GD;
    bool banner, native, treasure;
};

TEST_F(GatingRulesTest, DorvanReadsTheSwitchBodyIntoItsThreeAnswers) {
    // A number after & picks a segment split at #, counted from 0, and one digit is read after
    // each marker. GG3GD1#GG2GD4&1 therefore takes GG2GD4 and gives 2 and 4. A marker without a
    // digit leaves its value at the start value, 1 for the first and 0 for the second. Values 2
    // and 3 allow banner and native, and only 3 allows the treasure.
    const std::vector<SwitchCase> table = {
        {"GG2", 2, 0, true, true, false},
        {"GG3", 3, 0, true, true, true},
        {"GG3GD1", 3, 1, true, true, true},
        {"GG3GD1#GG0&1", 0, 0, false, false, false},  // the second segment
        {"GG3GD1#GG2GD4&1", 2, 4, true, true, false},
        {"GG3#GG2&7", 1, 0, false, false, false},  // no such segment
        {"GG", 1, 0, false, false, false},         // a marker at the end
        {"GGxGD5", 1, 5, false, false, false},     // not a digit after GG
        {"", 1, 0, false, false, false},
    };
    for (const SwitchCase& c : table) {
        SCOPED_TRACE("body \"" + c.body + "\"");
        ResetFrame();
        SwitchService service(200, c.body);
        ASSERT_TRUE(service.Start());
        // An empty path gives the bare address; the gate adds the path and the query itself.
        ADLimit::switchService = service.Url("");
        auto* gate = Gate<DorvanADLimit>(
            *Config(Platform::VivoApk, ::KAV::ADFrame::ADLimitType::Dorvan开关屏蔽));
        EXPECT_FALSE(gate->CanShowBanner()) << "the initial 1 blocks until the answer";
        FinishRequests();
        EXPECT_EQ(service.Hits(), 1);
        // The body is logged as it arrived, before any segment is chosen, so the empty one leaves
        // the bare prefix.
        EXPECT_TRUE(Logged("请求返回: " + c.body));
        EXPECT_EQ(DorvanADLimit::getGGType, c.getGGType);
        EXPECT_EQ(DorvanADLimit::GD, c.GD);
        EXPECT_EQ(gate->CanShowBanner(), c.banner);
        EXPECT_EQ(gate->CanShowOtherNative(), c.native);
        EXPECT_EQ(gate->CanShowTreasure(), c.treasure);
        te->Destroy(&gate->Object());
        te.Step();
    }
}

TEST_F(GatingRulesTest, DorvanBlocksWithItsLogLinesAndTheValue) {
    SwitchService service(200, "GG2");
    ASSERT_TRUE(service.Start());
    ADLimit::switchService = service.Url("");
    auto* gate = Gate<DorvanADLimit>(*Config());
    // The answer has not been processed yet, so all three questions see the start value of 1, and
    // that is the number at the end of each line.
    EXPECT_FALSE(gate->CanShowBanner());
    EXPECT_FALSE(gate->CanShowOtherNative());
    EXPECT_FALSE(gate->CanShowTreasure());
    EXPECT_TRUE(Logged("KAV_AD_Frame Block + Banner 1"));
    EXPECT_TRUE(Logged("KAV_AD_Frame Block + OtherNative 1"));
    EXPECT_TRUE(Logged("KAV_AD_Frame Block +  Treasure 1"));
    FinishRequests();
    EXPECT_TRUE(Logged("getGGType: 2"));
    // Drops the lines written with the start value, so the checks below see only what is logged
    // for value 2: nothing for the allowed banner, one line for the blocked treasure.
    te.Log().Clear();
    EXPECT_TRUE(gate->CanShowBanner());
    EXPECT_FALSE(gate->CanShowTreasure());
    EXPECT_FALSE(Logged("KAV_AD_Frame Block + Banner 2"));
    EXPECT_TRUE(Logged("KAV_AD_Frame Block +  Treasure 2"));
}

TEST_F(GatingRulesTest, UlmarAllowsEverythingAboveZero) {
    SwitchService service(200, "GG1");
    ASSERT_TRUE(service.Start());
    ADLimit::switchService = service.Url("");
    auto* gate = Gate<UlmarADLimit>(*Config());
    // This class starts at 0 instead of 1, and 0 is the value that blocks.
    EXPECT_FALSE(gate->CanShowBanner());
    EXPECT_FALSE(gate->CanShowTreasure());
    EXPECT_TRUE(Logged("KAV_AD_Frame Block + Banner 0"));
    FinishRequests();
    // A value of 1 allows all three here, while the same value blocks all three in DorvanADLimit.
    EXPECT_EQ(UlmarADLimit::getGGType, 1);
    EXPECT_EQ(DorvanADLimit::getGGType, 1) << "each class has its own values";
    EXPECT_TRUE(gate->CanShowBanner());
    EXPECT_TRUE(gate->CanShowOtherNative());
    EXPECT_TRUE(gate->CanShowTreasure());
}

TEST_F(GatingRulesTest, TheSwitchRequestCarriesItsFourValuesInOrderEncoded) {
    SwitchService service(200, "GG3");
    ASSERT_TRUE(service.Start());
    // The address ends in a slash this time, and the target below must still hold a single one
    // before api.
    ADLimit::switchService = service.Url("/");
    auto param = Config();
    param->adParams[0].HKT_PKG = "com.kav.game";
    // The value contains a space, an ampersand and an equals sign. Sent as it stands, the
    // ampersand would end canshu early and start a new parameter x.
    param->adParams[0].Changle = "渠道 1&x=2";
    Gate<DorvanADLimit>(*param);
    FinishRequests();
    // Compares the raw target, since parsed parameters would show neither their order nor their
    // encoding: the space must arrive as %20, & as %26 and = as %3D.
    EXPECT_EQ(service.Target(),
              "/api/index/params?pkm=com.kav.game&canshu=%E6%B8%A0%E9%81%93%201%26x%3D2"
              "&url=new&yys=yd");
    EXPECT_EQ(DorvanADLimit::HKT_PKG, "com.kav.game");
    EXPECT_EQ(DorvanADLimit::getGGType, 3) << "the value with '&' did not cut the query";
}

TEST_F(GatingRulesTest, ASwitchServiceThatStallsOrFailsLeavesTheValues) {
    {
        SCOPED_TRACE("a stall");
        SwitchService service(200, "GG3GD2");
        // Set before the server starts, so that even the first request is held.
        service.hold = true;
        ASSERT_TRUE(service.Start());
        ADLimit::switchService = service.Url("");
        auto* gate = Gate<DorvanADLimit>(*Config());
        te.StepFor(2.0);
        // The request is still open after two seconds of steps: the wait neither stops the frame
        // nor touches the values.
        EXPECT_EQ(http->InFlightCount(), 1u);
        EXPECT_EQ(DorvanADLimit::getGGType, 1);
        EXPECT_EQ(DorvanADLimit::GD, 0);
        EXPECT_FALSE(gate->CanShowBanner()) << "asked during the stall: the answer before it";
        // The hold has to be lifted before FinishRequests, which waits for the answer.
        service.hold = false;
        FinishRequests();
        EXPECT_EQ(DorvanADLimit::getGGType, 3);
        te->Destroy(&gate->Object());
        te.Step();
    }
    for (const int status : {500, 404}) {
        SCOPED_TRACE("HTTP " + std::to_string(status));
        ResetFrame();
        te.Log().Clear();
        // The body would give 3 and 1 if it were read, so unchanged values show that an error
        // status keeps the body from being used.
        SwitchService service(status, "GG3GD1");
        ASSERT_TRUE(service.Start());
        ADLimit::switchService = service.Url("");
        auto* gate = Gate<DorvanADLimit>(*Config());
        FinishRequests();
        EXPECT_EQ(DorvanADLimit::getGGType, 1);
        EXPECT_EQ(DorvanADLimit::GD, 0);
        // One line for the failure, with the address and the status.
        EXPECT_EQ(Complaints(),
                  std::vector<std::string>{"请求错误: GET " + service.Url("/api/index/params") +
                                           ": the server answered HTTP " + std::to_string(status)});
        // The line for a received body belongs to successful answers only.
        EXPECT_FALSE(te.Log().Contains("请求返回: "));
        te->Destroy(&gate->Object());
        te.Step();
    }
}

TEST_F(GatingRulesTest, ARefusedSwitchRequestIsOneErrorLineWithItsAddress) {
    // The port is chosen before the gate exists, because the request needs a complete address even
    // though nobody answers there.
    const std::string base = "http://127.0.0.1:" + std::to_string(ClosedPort());
    ADLimit::switchService = base;
    Gate<DorvanADLimit>(*Config());
    FinishRequests();
    EXPECT_EQ(DorvanADLimit::getGGType, 1);
    const std::vector<std::string> complaints = Complaints();
    ASSERT_EQ(complaints.size(), 1u) << ::testing::PrintToString(complaints);
    // Only the beginning is compared, since the reason for a refused connection is worded by the
    // transport. The colon right after the path shows that no query follows it.
    EXPECT_EQ(complaints[0].rfind("请求错误: GET " + base + "/api/index/params: ", 0), 0u)
        << complaints[0];
    EXPECT_THAT(complaints[0], ::testing::Not(::testing::HasSubstr("pkm=")))
        << "the query stays out of the log";
}

// An answer that arrives but gives no value is the service failing as well:
// one warning; one that gives a value is quiet.
TEST_F(GatingRulesTest, ASwitchAnswerThatGivesNoValueIsOneWarning) {
    struct Case {
        std::string body;
        bool warned;
    };
    // One readable value is enough to stay quiet: GGxGD5 gives nothing for the first marker but 5
    // for the second. GG3#GG2&7 asks for a segment that does not exist and so gives neither. The
    // last body is built with an explicit length because a plain literal would end at its embedded
    // zero byte, and its GG is followed by no digit.
    const std::vector<Case> table = {
        {"GG3", false},
        {"GGxGD5", false},
        {"GG3GD1#GG0&1", false},
        {"GG3#GG2&7", true},
        {"GG", true},
        {"", true},
        {"<html>502</html>", true},
        {std::string("\x01\xff\0GG", 6), true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(::testing::PrintToString(c.body));
        ResetFrame();
        te.Log().Clear();
        SwitchService service(200, c.body);
        ASSERT_TRUE(service.Start());
        ADLimit::switchService = service.Url("");
        auto* gate = Gate<DorvanADLimit>(*Config());
        FinishRequests();
        // The status is 200 in every row, so a complaint here can come only from reading the body
        // and not from the transfer.
        const std::vector<std::string> complaints = Complaints();
        if (c.warned)
            EXPECT_EQ(complaints,
                      std::vector<std::string>{"the remote switch service's answer (" +
                                               std::to_string(c.body.size()) +
                                               " bytes) gives neither a GG nor a GD value; the "
                                               "switch values stay"});
        else
            EXPECT_EQ(complaints, std::vector<std::string>{});
        te->Destroy(&gate->Object());
        te.Step();
    }
}

TEST_F(GatingRulesTest, WithoutASwitchServiceAddressNothingIsAskedAndTheValuesStay) {
    // The gate is set up with no switch address, so there is no request to wait for and a short
    // run of steps is enough.
    auto* gate = Gate<DorvanADLimit>(*Config());
    te.StepFor(0.5);
    EXPECT_EQ(http->InFlightCount(), 0u);
    EXPECT_EQ(DorvanADLimit::getGGType, 1);
    // The start value of 1 stays in force, so a missing address blocks just as a failed request
    // does.
    EXPECT_FALSE(gate->CanShowBanner());
    EXPECT_TRUE(te.Log().Contains("no remote switch service address"));
}

}  // namespace
}  // namespace KAV::ADFrame::test
