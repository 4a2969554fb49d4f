/*
 * Checks how an answer from the platform finds its way to the callback stored by a channel. A
 * message id is the channel's base plus an event number, so 305 is event 5 of the channel based at
 * 300. A request stores its callback, and an answer delivered later calls it during the next Step,
 * leaving an entry such as "video 1" in the journal. Events without a callback are logged as
 * errors. The last tests also call the channels' public entry points directly, with no message or
 * step involved.
 */
#include <string>
#include <vector>

#include "PlatformFixture.h"

namespace KAV::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ChannelAnswerTest : public PlatformTest {
protected:
    // Start-up may send commands and write log lines, so both are cleared after the first step. No
    // callbacks are recorded here, and a test that needs them must store them itself.
    void SetUp() override {
        PlatformTest::SetUp();
        BuildEntry();
        te.Step();
        activity.commands.clear();
        te.Log().Clear();
    }
    // Delivery alone calls nothing, so the step belongs to it. Tests that need several answers
    // handled in one step call Deliver themselves.
    void Answered(int id, int code) {
        Deliver(Answer(id, code));
        te.Step();
    }
};

TEST_F(ChannelAnswerTest, EachChannelHandsItsHandledEventsToTheirCallbacksAndReportsTheRest) {
    struct Case {
        int id;
        std::string call;   // empty: reported instead
        std::string error;  // empty: handled
    };
    // Each row fills either the call or the error. For example, 112 is OPPO's base 100 plus event
    // 12, which that channel does not handle.
    const std::vector<Case> table = {
        // OPPO: 1, 2, 5, 8.
        {101, "OPPO.ADInitCallback 3", ""},
        {102, "OPPO.GameCenterCallback 3", ""},
        {105, "OPPO.ADVideoCallback 3", ""},
        {108, "OPPO.ADInsterVideoCallback 3", ""},
        {103, "", "PlatformMessage.PLATFORM_OPPO No EventId:3"},
        {104, "", "PlatformMessage.PLATFORM_OPPO No EventId:4"},
        {106, "", "PlatformMessage.PLATFORM_OPPO No EventId:6"},
        {107, "", "PlatformMessage.PLATFORM_OPPO No EventId:7"},
        {112, "", "PlatformMessage.PLATFORM_OPPO No EventId:12"},
        // VIVO: 1, 2, 5, 8.
        {201, "VIVO.ADInitCallback 3", ""},
        {202, "VIVO.GameCenterCallback 3", ""},
        {205, "VIVO.ADVideoCallback 3", ""},
        {208, "VIVO.ADInsterVideoCallback 3", ""},
        {203, "", "PlatformMessage.PLATFORM_VIVO No EventId:3"},
        {207, "", "PlatformMessage.PLATFORM_VIVO No EventId:7"},
        {210, "", "PlatformMessage.PLATFORM_VIVO No EventId:10"},
        // HUAWEI: 1, 2, 5, 7, 8.
        {301, "HUAWEI.ADInitCallback 3", ""},
        {302, "HUAWEI.GameCenterCallback 3", ""},
        {305, "HUAWEI.ADVideoCallback 3", ""},
        {307, "HUAWEI.HWLoginCallback 3", ""},
        {308, "HUAWEI.ADInsterVideoCallback 3", ""},
        {303, "", "PlatformMessage.PLATFORM_HUAWEI No EventId:3"},
        {304, "", "PlatformMessage.PLATFORM_HUAWEI No EventId:4"},
        {306, "", "PlatformMessage.PLATFORM_HUAWEI No EventId:6"},
        // Ohayoo: 1, 2, 5, 7; event 8 is not its interstitial video.
        {401, "Ohayoo.ADInitCallback 3", ""},
        {402, "Ohayoo.GameCenterCallback 3", ""},
        {405, "Ohayoo.ADVideoCallback 3", ""},
        {407, "Ohayoo.HWLoginCallback 3", ""},
        {408, "", "PlatformMessage.PLATFORM_Ohayoo No EventId:8"},
        {410, "", "PlatformMessage.PLATFORM_Ohayoo No EventId:10"},
        // XiaoMi: 1, 2, 5, 7.
        {501, "XiaoMi.ADInitCallback 3", ""},
        {502, "XiaoMi.GameCenterCallback 3", ""},
        {505, "XiaoMi.ADVideoCallback 3", ""},
        {507, "XiaoMi.HWLoginCallback 3", ""},
        {508, "", "PlatformMessage.PLATFORM_XiaoMi No EventId:8"},
        {503, "", "PlatformMessage.PLATFORM_XiaoMi No EventId:3"},
        // HONOR: 1, 2, 5, 7, 8.
        {601, "HONOR.ADInitCallback 3", ""},
        {602, "HONOR.GameCenterCallback 3", ""},
        {605, "HONOR.ADVideoCallback 3", ""},
        {607, "HONOR.HWLoginCallback 3", ""},
        {608, "HONOR.ADInsterVideoCallback 3", ""},
        {606, "", "PlatformMessage.PLATFORM_HONOR No EventId:6"},
    };
    // With every callback recording, an answer sent to the wrong channel or the wrong kind of
    // callback would appear in the journal.
    RecordAllCallbacks();
    for (const Case& c : table) {
        SCOPED_TRACE("iMsgId " + std::to_string(c.id));
        journal.clear();
        te.Log().Clear();
        Answered(c.id, 3);
        // Both sides are checked for each id: a handled event must log no error, and a reported
        // one must call nothing.
        if (c.call.empty())
            EXPECT_THAT(journal, IsEmpty());
        else
            EXPECT_THAT(journal, ElementsAre(c.call));
        if (c.error.empty())
            EXPECT_TRUE(Lines(engine::LogLevel::Error).empty());
        else
            EXPECT_THAT(Lines(engine::LogLevel::Error), ElementsAre(c.error));
    }
}

TEST_F(ChannelAnswerTest, ABannerAnswerIsReportedAndCallsNothing) {
    RecordAllCallbacks();
    // The request sends 303, yet a request of this kind takes no callback, so its answer has
    // nowhere to go.
    huawei->HUAWEICommon(3);
    Answered(303, 1);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_TRUE(te.Log().Has("PlatformMessage.PLATFORM_HUAWEI No EventId:3"));
}

TEST_F(ChannelAnswerTest, OnlyTheLatestRequestsCallbackIsCalled) {
    huawei->HUAWEIADVideoPlay(std::nullopt, Record("first"));
    // The second request overwrites the callback of the first, which is then never told of any
    // result.
    huawei->HUAWEIADVideoPlay(std::nullopt, Record("second"));
    Answered(305, 1);
    EXPECT_THAT(journal, ElementsAre("second 1"));
}

TEST_F(ChannelAnswerTest, AnAnswerBeforeAnyRequestCallsNothing) {
    // Every other stored callback records, so an answer that reached any of
    // them would show; the video callback stays empty, as no video was
    // asked for.
    RecordAllCallbacks();
    huawei->ADVideoCallback = nullptr;
    Answered(305, 1);
    EXPECT_THAT(journal, IsEmpty());
    // A handled event with an empty callback is passed over in silence, unlike an event the
    // channel does not know.
    EXPECT_TRUE(Lines(engine::LogLevel::Error).empty());
    EXPECT_TRUE(Lines(engine::LogLevel::Warning).empty());
}

TEST_F(ChannelAnswerTest, AnAnswerArrivingTwiceCallsTheStoredCallbackTwice) {
    huawei->HUAWEIADVideoPlay(std::nullopt, Record("video"));
    // Both answers wait in the queue for a single step, which must handle them in order of
    // arrival.
    Deliver(Answer(305, 1));
    Deliver(Answer(305, 0));
    te.Step();
    EXPECT_THAT(journal, ElementsAre("video 1", "video 0"));
}

TEST_F(ChannelAnswerTest, ACallbackStaysRegisteredUntilTheNextRequestOfItsKind) {
    huawei->HUAWEIADVideoPlay(std::nullopt, Record("video"));
    // An init request in between must leave the video callback alone, as each kind has its own.
    // Calling a callback does not clear it either, so both answers reach it.
    huawei->HUAWEIADInit(std::nullopt, Record("init"));
    Answered(305, 1);
    Answered(305, 1);
    EXPECT_THAT(journal, ElementsAre("video 1", "video 1"));
}

TEST_F(ChannelAnswerTest, ACallbackThatRequestsAgainReplacesItselfSafely) {
    int calls = 0;
    // The callback owns a 64-character string, long enough that common libraries keep it on the
    // heap. If the request inside destroyed the running callback, reading the string afterwards
    // would touch freed memory, which a memory checker can catch.
    huawei->HUAWEIADVideoPlay(std::nullopt, [&, keep = std::string(64, 'k')](int code) {
        ++calls;
        // The new request drops the callback that is running right now.
        huawei->HUAWEIADVideoPlay(std::nullopt, Record("again"));
        // This read has to stay after the new request, or the test would no longer prove that the
        // running callback outlives its replacement.
        journal.push_back(keep.substr(0, 1) + " " + std::to_string(code));
    });
    Answered(305, 1);
    Answered(305, 2);
    EXPECT_EQ(calls, 1);
    // The first answer still runs the old callback to its end, and only the second reaches the new
    // one.
    EXPECT_THAT(journal, ElementsAre("k 1", "again 2"));
}

TEST_F(ChannelAnswerTest, ThePublicEntryPointsCallTheStoredCallbacks) {
    huawei->HUAWEIADInit(std::nullopt, Record("init"));
    huawei->HUAWEIGameCenterInit(std::nullopt, Record("center"));
    huawei->HUAWEIADVideoPlay(std::nullopt, Record("video"));
    huawei->HUAWEIADInsterVideoPlay(std::nullopt, Record("inster"));
    huawei->HUAWEILogin(std::nullopt, Record("login"));
    // The codes 1 to 5 differ so that a mix-up between two callbacks would show in the journal. No
    // step is needed, as these calls run the callbacks at once.
    huawei->HUAWEIADInitCallback(1);
    huawei->HUAWEIGameCenterCallback(2);
    huawei->HUAWEIADVideoCallback(3);
    huawei->HUAWEIADInsterVideoCallback(4);
    huawei->HUAWEILoginCallback(5);
    EXPECT_THAT(journal, ElementsAre("init 1", "center 2", "video 3", "inster 4", "login 5"));
}

TEST_F(ChannelAnswerTest, EveryChannelsEntryPointsCallTheirStoredCallbacks) {
    RecordAllCallbacks();
    oppo->OPPOADVideoCallback(1);
    vivo->VIVOADInsterVideoCallback(1);
    ohayoo->OhayooLoginCallback(1);
    // Ohayoo and XiaoMi can call this callback only through the entry point, because their
    // messages 408 and 508 are reported as unhandled.
    ohayoo->OhayooADInsterVideoCallback(1);
    xiaomi->XiaoMiGameCenterCallback(1);
    xiaomi->XiaoMiADInsterVideoCallback(1);
    honor->HONORLoginCallback(1);
    honor->HONORADInitCallback(1);
    EXPECT_THAT(journal,
                ElementsAre("OPPO.ADVideoCallback 1", "VIVO.ADInsterVideoCallback 1",
                            "Ohayoo.HWLoginCallback 1", "Ohayoo.ADInsterVideoCallback 1",
                            "XiaoMi.GameCenterCallback 1", "XiaoMi.ADInsterVideoCallback 1",
                            "HONOR.HWLoginCallback 1", "HONOR.ADInitCallback 1"));
}

TEST_F(ChannelAnswerTest, AnEntryPointWithoutAStoredCallbackCallsNothing) {
    // The set-up stored no callbacks, so both are empty here, and the calls must neither fail nor
    // log.
    huawei->HUAWEIADVideoCallback(1);
    oppo->OPPOADInitCallback(1);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_TRUE(te.Log().Lines().empty());
}

TEST_F(ChannelAnswerTest, AnyResultCodeReachesTheCallbackAsItCame) {
    huawei->HUAWEIADVideoPlay(std::nullopt, Record("video"));
    // The smallest int is written as a subtraction because 2147483648 does not fit an int. Its
    // negation would have a wider type, and the list could not be deduced from mixed types.
    for (const int code : {1, 0, -1, 2147483647, -2147483647 - 1})
        Answered(305, code);
    EXPECT_THAT(journal, ElementsAre("video 1", "video 0", "video -1", "video 2147483647",
                                     "video -2147483648"));
}

}  // namespace
}  // namespace KAV::test
