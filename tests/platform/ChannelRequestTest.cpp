/*
 * Checks the way out, from a channel's request to the command that the platform side receives.
 * Each request writes its own log line and then hands a message id, with an optional text, to the
 * bridge, which passes it to the host activity. The fixture's activity collects these commands, so
 * a test can read the exact id and text. The later tests cover what stops a command on its way: an
 * event number out of range, no activity, or an activity that throws.
 */
#include <functional>
#include <string>
#include <vector>

#include "PlatformFixture.h"

namespace KAV::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ChannelRequestTest : public PlatformTest {
protected:
    // The first step lets start-up finish. Commands and log lines from it are then cleared, since
    // the tests count both from zero.
    void SetUp() override {
        PlatformTest::SetUp();
        BuildEntry();
        te.Step();
        activity.commands.clear();
        te.Log().Clear();
    }
};

TEST_F(ChannelRequestTest, EachRequestLogsItsLineAndSendsItsMessageIdWithANullText) {
    // The request field only labels a failure, while line is the exact text expected as the first
    // log entry.
    struct Case {
        std::string request;
        std::function<void()> send;
        int id;
        std::string line;
    };
    // An empty callback is enough here, as no answer is ever delivered.
    const ResultCallback none;
    // The Common requests take the event number as an argument, so OPPOCommon(12) sends 112, while
    // the others have a fixed one. With no text, nothing follows the arrow in the log line. The
    // double space before some arrows is part of the expected text and must match exactly.
    const std::vector<Case> table = {
        {"OPPOCommon(12)", [&] { oppo->OPPOCommon(12); }, 112, "OPPO OPPOCommon =>12"},
        {"OPPOADInit", [&] { oppo->OPPOADInit(std::nullopt, none); }, 101, "OPPO AD init =>"},
        {"OPPOGameCenterInit", [&] { oppo->OPPOGameCenterInit(std::nullopt, none); }, 102,
         "OPPO GameCenter Init =>"},
        {"OPPOADVideoPlay", [&] { oppo->OPPOADVideoPlay(std::nullopt, none); }, 105,
         "OPPO video play  =>"},
        {"OPPOADInsterVideoPlay", [&] { oppo->OPPOADInsterVideoPlay(std::nullopt, none); }, 108,
         "OPPO inster video play  =>"},
        {"VIVOCommon(10)", [&] { vivo->VIVOCommon(10); }, 210, "VIVO VIVOCommon =>10"},
        {"VIVOADInit", [&] { vivo->VIVOADInit(std::nullopt, none); }, 201, "VIVO AD init =>"},
        {"VIVOGameCenterInit", [&] { vivo->VIVOGameCenterInit(std::nullopt, none); }, 202,
         "VIVO GameCenter Init =>"},
        {"VIVOADVideoPlay", [&] { vivo->VIVOADVideoPlay(std::nullopt, none); }, 205,
         "VIVO video play  =>"},
        {"VIVOADInsterVideoPlay", [&] { vivo->VIVOADInsterVideoPlay(std::nullopt, none); }, 208,
         "VIVO inster video play  =>"},
        {"HUAWEICommon(3)", [&] { huawei->HUAWEICommon(3); }, 303, "HUAWEI HUAWEICommon =>3"},
        {"HUAWEIADInit", [&] { huawei->HUAWEIADInit(std::nullopt, none); }, 301,
         "HUAWEI AD init =>"},
        {"HUAWEIGameCenterInit", [&] { huawei->HUAWEIGameCenterInit(std::nullopt, none); }, 302,
         "HUAWEI GameCenter Init =>"},
        {"HUAWEILogin", [&] { huawei->HUAWEILogin(std::nullopt, none); }, 307, "HUAWEI Login =>"},
        {"HUAWEIADVideoPlay", [&] { huawei->HUAWEIADVideoPlay(std::nullopt, none); }, 305,
         "HUAWEI video play  =>"},
        {"HUAWEIADInsterVideoPlay", [&] { huawei->HUAWEIADInsterVideoPlay(std::nullopt, none); },
         308, "HUAWEI inster video play  =>"},
        {"OhayooCommon(6)", [&] { ohayoo->OhayooCommon(6); }, 406, "Ohayoo OhayooCommon =>6"},
        {"OhayooADInit", [&] { ohayoo->OhayooADInit(std::nullopt, none); }, 401,
         "Ohayoo AD init =>"},
        {"OhayooGameCenterInit", [&] { ohayoo->OhayooGameCenterInit(std::nullopt, none); }, 402,
         "Ohayoo GameCenter Init =>"},
        {"OhayooLogin", [&] { ohayoo->OhayooLogin(std::nullopt, none); }, 407, "Ohayoo Login =>"},
        {"OhayooADVideoPlay", [&] { ohayoo->OhayooADVideoPlay(std::nullopt, none); }, 405,
         "Ohayoo video play  =>"},
        {"XiaoMiCommon(4)", [&] { xiaomi->XiaoMiCommon(4); }, 504, "XiaoMi XiaoMiCommon =>4"},
        {"XiaoMiADInit", [&] { xiaomi->XiaoMiADInit(std::nullopt, none); }, 501,
         "XiaoMi AD init =>"},
        {"XiaoMiGameCenterInit", [&] { xiaomi->XiaoMiGameCenterInit(std::nullopt, none); }, 502,
         "XiaoMi GameCenter Init =>"},
        {"XiaoMiLogin", [&] { xiaomi->XiaoMiLogin(std::nullopt, none); }, 507, "XiaoMi Login =>"},
        {"XiaoMiADVideoPlay", [&] { xiaomi->XiaoMiADVideoPlay(std::nullopt, none); }, 505,
         "XiaoMi video play  =>"},
        {"HONORCommon(3)", [&] { honor->HONORCommon(3); }, 603, "HONOR HONORCommon =>3"},
        {"HONORADInit", [&] { honor->HONORADInit(std::nullopt, none); }, 601, "HONOR AD init =>"},
        {"HONORGameCenterInit", [&] { honor->HONORGameCenterInit(std::nullopt, none); }, 602,
         "HONOR GameCenter Init =>"},
        {"HONORILogin", [&] { honor->HONORILogin(std::nullopt, none); }, 607, "HONOR Login =>"},
        {"HONORADVideoPlay", [&] { honor->HONORADVideoPlay(std::nullopt, none); }, 605,
         "HONOR video play  =>"},
        {"HONORADInsterVideoPlay", [&] { honor->HONORADInsterVideoPlay(std::nullopt, none); }, 608,
         "HONOR inster video play  =>"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.request);
        activity.commands.clear();
        te.Log().Clear();
        c.send();
        // This one is an ASSERT because the next lines read the first command, which would be out
        // of bounds if none had been sent.
        ASSERT_EQ(activity.commands.size(), 1u);
        EXPECT_EQ(activity.commands[0].id, c.id);
        // The missing text must stay missing and must not turn into an empty string.
        EXPECT_EQ(activity.commands[0].text, std::nullopt);
        ASSERT_GE(te.Log().Lines().size(), 1u);
        // The order matters here: the channel logs before it calls the bridge, whose own line is
        // only looked for anywhere in the log.
        EXPECT_EQ(te.Log().Lines()[0].text, c.line) << "the request's own line comes first";
        EXPECT_TRUE(te.Log().Has("SendGameMessageToPlatform iMsgId:" + std::to_string(c.id)));
    }
}

TEST_F(ChannelRequestTest, ARequestsTextGoesOutUnchangedAndIntoItsLogLine) {
    // The text is JSON, but it is compared as a plain string, so even a change in spacing would
    // fail.
    huawei->HUAWEIADInit(std::string(R"({"slot": "a"})"), nullptr);
    ASSERT_EQ(activity.commands.size(), 1u);
    EXPECT_EQ(activity.commands[0].text, std::optional<std::string>(R"({"slot": "a"})"));
    EXPECT_TRUE(te.Log().Has(R"(HUAWEI AD init =>{"slot": "a"})"));
}

TEST_F(ChannelRequestTest, GetMessageIdAddsTheChannelBase) {
    // Event 5 is the same on every channel, and only the base differs, from 100 for OPPO up to 600
    // for HONOR in steps of 100.
    EXPECT_EQ(oppo->GetMessageId(5), 105);
    EXPECT_EQ(vivo->GetMessageId(5), 205);
    EXPECT_EQ(huawei->GetMessageId(5), 305);
    EXPECT_EQ(ohayoo->GetMessageId(5), 405);
    EXPECT_EQ(xiaomi->GetMessageId(5), 505);
    EXPECT_EQ(honor->GetMessageId(5), 605);
}

TEST_F(ChannelRequestTest, AnEventIdOutsideTheChannelsHundredIsNotSent) {
    // Without the range check these numbers would land on ids outside the channel. On HUAWEI's
    // base of 300, event 205 would become 505, the video id of XiaoMi, and -1 would become 299.
    for (const int eventid : {0, -1, 100, 205}) {
        SCOPED_TRACE(eventid);
        te.Log().Clear();
        huawei->HUAWEICommon(eventid);
        // The list is not cleared between rounds, so it must stay empty through all four values.
        EXPECT_THAT(activity.commands, IsEmpty());
        EXPECT_TRUE(te.Log().Has("HUAWEICommon: event id " + std::to_string(eventid) +
                                 " is not 1 to 99; nothing is sent"));
    }
}

TEST_F(ChannelRequestTest, WithoutAPlatformSideCommandsAreSkippedSilently) {
    // The bridge was already built with this activity, and withdrawing it now must still stop
    // later commands.
    HostActivity::Withdraw(&activity);
    huawei->HUAWEIADVideoPlay(std::nullopt, nullptr);
    EXPECT_THAT(activity.commands, IsEmpty());
    // A single line also means that the bridge did not log a send that never took place.
    EXPECT_THAT(te.Log().Lines().size(), 1u);  // the request's own line only
    EXPECT_TRUE(te.Log().Has("HUAWEI video play  =>"));
}

TEST_F(ChannelRequestTest, AnExceptionOnThePlatformSideStopsAtTheBridge) {
    // Both calls to the platform throw, so the command path and the information path are each
    // tested for letting an exception through.
    struct Throwing : HostActivity {
        void SendGameMessageToPlatform(int, const std::optional<std::string>&) override {
            throw std::runtime_error("no SDK");
        }
        std::string getInfo() override { throw std::runtime_error("no info"); }
    } throwing;
    // The bridge keeps the activity it took at creation; one made now takes this one.
    HostActivity::Publish(&throwing);
    engine::SceneObject* other = te.Create("OtherBridge");
    // The order is essential: the throwing activity has to be published before this component is
    // added, or the bridge would take the fixture's activity and nothing would throw.
    CommonSDKComponent* second = other->AddComponent<CommonSDKComponent>();
    second->SendGameMessageToPlatform(305, std::nullopt);
    // A failed query gives an empty string, so a caller sees no exception, and the cause is found
    // only in the log.
    EXPECT_EQ(second->GetPlatformInfo(), "");
    EXPECT_TRUE(te.Log().Has("SendGameMessageToPlatform 305 failed: no SDK"));
    EXPECT_TRUE(te.Log().Has("getInfo failed: no info"));
    // The activity is a local object and must be withdrawn before it goes out of scope. The checks
    // above are all EXPECTs, so a failed one does not skip this line.
    HostActivity::Withdraw(&throwing);
}

}  // namespace
}  // namespace KAV::test
