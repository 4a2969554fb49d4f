// The channel start chain of the entry screen: each link waits for the
// platform's answer; 1 goes on, anything else halts where it is.

#include <string>
#include <vector>

#include "StartScreenFixture.h"

namespace KAV::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A link of a chain: the answer to give, and every command sent once the
// answer was 1.
struct Link {
    int answer;
    // The full list since the start, not just what this answer added. On VIVO, answering 201 adds
    // 206 and 202, so the list reads 201, 206, 202.
    std::vector<int> sentAfter;
};

struct Chain {
    std::string name;
    int channel;
    std::vector<int> firstSent;  // sent before the first frame
    std::vector<Link> links;     // answered with 1 one after the other: the main scene loads
};

// Not every command sent is waited for. On OPPO, the answer to 101 sends both 106 and 102, but
// only 102 is a link. On HUAWEI the links are 301, 302 and 307, and the answer to 307 sends 306,
// which gets no answer here and still doesn't hold up the main scene. Where the last link's list
// equals the one before it, its answer sends nothing new.
const std::vector<Chain> kChains = {
    {"OPPO", 1, {101}, {{101, {101, 106, 102}}, {102, {101, 106, 102}}}},
    {"VIVO", 2, {201}, {{201, {201, 206, 202}}, {202, {201, 206, 202}}}},
    {"HUAWEI", 3, {301}, {{301, {301, 302}}, {302, {301, 302, 307}}, {307, {301, 302, 307, 306}}}},
    {"Ohayoo", 4, {401}, {{401, {401, 402}}, {402, {401, 402}}}},
    {"XiaoMi", 5, {501}, {{501, {501, 502}}, {502, {501, 502}}}},
};

class StartChainTest : public StartScreenTest, public ::testing::WithParamInterface<Chain> {};

TEST_P(StartChainTest, RunsToTheMainSceneThreeSecondsAfterItsLastAnswer) {
    const Chain& chain = GetParam();
    Start(chain.channel);
    EXPECT_EQ(activity.Ids(), chain.firstSent);
    for (const Link& link : chain.links) {
        // Checked before each answer, the last included, so a chain that starts the load too early
        // fails at the link concerned.
        EXPECT_FALSE(MainSceneLoading()) << "before the answer to " << link.answer;
        Reply(link.answer, 1);
        EXPECT_EQ(activity.Ids(), link.sentAfter) << "after the answer to " << link.answer;
    }
    // The two calls add up: no load in the first 2.9 s after the last answer, then a load within
    // the next 0.2 s, so it begins between about 2.9 and 3.1 s.
    EXPECT_FALSE(LoadsWithin(2.9)) << "not before 3.0 s";
    EXPECT_TRUE(LoadsWithin(0.2));
    EXPECT_TRUE(notice->ActiveSelf()) << "the notice page covers the load";
    // LoadsWithin only sees the load begin. Finishing it takes more frames, and the marker object
    // exists only after that.
    ASSERT_TRUE(te.StepUntil([this] { return MainSceneLoaded(); }, 5.0));
    EXPECT_NE(te->Find("MainMenu"), nullptr);
    EXPECT_FALSE(notice->ActiveSelf());
    EXPECT_EQ(GameEntry::UI(), ui) << "the entry screen lives on with the entry object";
}

INSTANTIATE_TEST_SUITE_P(Channels, StartChainTest, ::testing::ValuesIn(kChains),
                         [](const ::testing::TestParamInfo<Chain>& info) {
                             return info.param.name;
                         });

// One link of one chain answered with a failure code, the links before it with 1.
struct Halt {
    Chain chain;
    // Index into chain.links of the link that fails.
    std::size_t link;
    int code;
};

// Builds every combination of chain, link and code. The five chains have 2 + 2 + 3 + 2 + 2 = 11
// links, and three codes each make 33 cases. Code 2 shows that a positive answer other than 1 also
// halts the chain.
std::vector<Halt> AllHalts() {
    std::vector<Halt> halts;
    for (const Chain& chain : kChains)
        for (std::size_t link = 0; link < chain.links.size(); ++link)
            for (const int code : {0, 2, -1})
                halts.push_back({chain, link, code});
    return halts;
}

class StartChainHaltTest : public StartScreenTest, public ::testing::WithParamInterface<Halt> {};

TEST_P(StartChainHaltTest, AnyAnswerButOneHaltsTheChainWhereItIs) {
    const Halt& halt = GetParam();
    Start(halt.chain.channel);
    // Brings the chain to the link under test. For link 0 the loop doesn't run, and the first
    // answer is already the failure.
    for (std::size_t i = 0; i < halt.link; ++i)
        Reply(halt.chain.links[i].answer, 1);
    const std::vector<int> before = activity.Ids();
    const int failed = halt.chain.links[halt.link].answer;
    Reply(failed, halt.code);
    EXPECT_EQ(login->ActiveSelf(), failed == 307) << "only a failed login offers a retry";
    EXPECT_EQ(activity.Ids(), before) << "nothing more is sent";
    // Ten seconds is well past the 3 s delay, so a load that was merely scheduled would be caught.
    EXPECT_FALSE(LoadsWithin(10.0)) << "the main scene never loads";
}

INSTANTIATE_TEST_SUITE_P(Links, StartChainHaltTest, ::testing::ValuesIn(AllHalts()),
                         [](const ::testing::TestParamInfo<Halt>& info) {
                             const Halt& h = info.param;
                             // Test names can't contain a minus sign, so -1 is spelled out, as in
                             // "HUAWEIAnswer307CodeMinus1".
                             return h.chain.name + "Answer" +
                                    std::to_string(h.chain.links[h.link].answer) + "Code" +
                                    (h.code < 0 ? "Minus" + std::to_string(-h.code)
                                                : std::to_string(h.code));
                         });

class StartScreenChainTest : public StartScreenTest {};

TEST_F(StartScreenChainTest, TheAnswersAreLoggedWithTheirCodes) {
    Start(PlatformMessage::PLATFORM_VIVO);
    Reply(201, 1);
    Reply(202, 0);
    EXPECT_TRUE(te.Log().Has("安卓传来信息 广告 : 1"));
    EXPECT_TRUE(te.Log().Has("安卓传来信息 游戏中心 : 0"));
}

TEST_F(StartScreenChainTest, AFailedAdInitLogsItsCodeAndAsksForNoGameCenter) {
    Start(PlatformMessage::PLATFORM_OPPO);
    // Code 7 must reach the log unchanged, and neither 106 nor 102 may follow.
    Reply(101, 7);
    EXPECT_TRUE(te.Log().Has("安卓传来信息 广告 : 7"));
    EXPECT_FALSE(te.Log().Has("安卓传来信息 游戏中心"));
    EXPECT_THAT(activity.Ids(), ElementsAre(101));
}

TEST_F(StartScreenChainTest, AFailedHuaweiLoginIsRetriedFromItsPageUntilItSucceeds) {
    Start(PlatformMessage::PLATFORM_HUAWEI);
    // Two successes lead to the login, command 307; its failure is what brings up the retry page.
    Reply(301, 1);
    Reply(302, 1);
    Reply(307, 0);
    ASSERT_TRUE(login->ActiveSelf());

    activity.commands.clear();
    // The checks follow without a step, so the click must hide the page and send 307 at once. Its
    // answer still needs the frame that Reply runs.
    enter->Click();
    EXPECT_FALSE(login->ActiveSelf()) << "\"BtnEnter\" hides the page";
    EXPECT_THAT(activity.Ids(), ElementsAre(307)) << "and logs in again";
    Reply(307, 0);
    EXPECT_TRUE(login->ActiveSelf()) << "failed again: the page is back";
    EXPECT_FALSE(MainSceneLoading());

    activity.commands.clear();
    enter->Click();
    Reply(307, 1);
    // Counted from the clear above: the retry's own 307, then the 306 that a successful login
    // sends. The chain picks up where it halted and doesn't repeat 301 or 302.
    EXPECT_THAT(activity.Ids(), ElementsAre(307, 306)) << "the splash ad after the login";
    EXPECT_FALSE(LoadsWithin(2.9));
    EXPECT_TRUE(LoadsWithin(0.2));
}

TEST_F(StartScreenChainTest, TheHuaweiRetryPagesExitButtonQuitsTheGame) {
    Start(PlatformMessage::PLATFORM_HUAWEI);
    Reply(301, 1);
    Reply(302, 1);
    Reply(307, 0);
    EXPECT_FALSE(te->QuitRequested());
    exit->Click();
    EXPECT_TRUE(te->QuitRequested());
    EXPECT_EQ(te->ExitCode(), 0);
}

TEST_F(StartScreenChainTest, TheRetryButtonsAreWiredOnHuaweiOnly) {
    Start(PlatformMessage::PLATFORM_VIVO);
    // The VIVO chain never shows this page, so the test activates it by hand. The clicks then
    // prove that the buttons have no action on this channel, not merely that they are hidden.
    login->SetActive(true);
    activity.commands.clear();
    enter->Click();
    exit->Click();
    EXPECT_THAT(activity.Ids(), IsEmpty());
    EXPECT_FALSE(te->QuitRequested());
}

class ServerAndChannelTest : public StartScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(ServerAndChannelTest, ADevelopmentServerLoadsTheMainSceneAfterThreeSecondsWithNoSdkCall) {
    // Only the server type differs from the chain tests. Channel 1 with "public_server" sends 101
    // straight away; with "dev_server" it sends nothing and goes directly to the 3 s wait.
    Start(GetParam(), "dev_server");
    EXPECT_FALSE(protocol->ActiveSelf());
    EXPECT_FALSE(LoadsWithin(2.9));
    EXPECT_TRUE(LoadsWithin(0.2));
    ASSERT_TRUE(te.StepUntil([this] { return MainSceneLoaded(); }, 5.0));
    EXPECT_THAT(activity.Ids(), IsEmpty());
    EXPECT_EQ(te->Prefs().GetInt("IsAgree"), 1);
}

// The end of Range is exclusive, so this covers channels 0 to 6: the five with a chain and the two
// without.
INSTANTIATE_TEST_SUITE_P(Channels, ServerAndChannelTest, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Channel" + std::to_string(info.param);
                         });

class NoChainTest : public StartScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoChainTest, TheGameStartsAfterTheDelayWithOneLine) {
    const int channel = GetParam();
    Start(channel);
    EXPECT_THAT(activity.Ids(), IsEmpty()) << "no SDK call";
    // Count, not Has, so that a line repeated on later frames would fail.
    EXPECT_EQ(te.Log().Count("UIComponent: channel " + std::to_string(channel) +
                             " has no start chain; the main scene loads in 3 s"),
              1);
    EXPECT_FALSE(LoadsWithin(2.9));
    EXPECT_TRUE(LoadsWithin(0.2));
    ASSERT_TRUE(te.StepUntil([this] { return MainSceneLoaded(); }, 5.0));
}

INSTANTIATE_TEST_SUITE_P(NoneAndHonor, NoChainTest, ::testing::Values(0, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Channel" + std::to_string(info.param);
                         });

TEST_F(StartScreenChainTest, TheAuthoredDelayIsTheWaitBeforeTheMainScene) {
    // Does the work of Start by hand, because the delay has to be changed between LoadNow and the
    // first step. Channel 6 has no chain, which leaves the delay as the only wait: nothing by 0.4
    // s, the load by 0.6 s.
    activity.info = InfoOf(6);
    ASSERT_TRUE(te->Scenes().LoadNow(0));
    ui->delay = 0.5f;  // after the screen's creation, before its first frame
    te.Step();
    EXPECT_FALSE(LoadsWithin(0.4));
    EXPECT_TRUE(LoadsWithin(0.2));
}

TEST_F(StartScreenChainTest, AnAnswerAfterTheScreenIsGoneCallsNothing) {
    Start(PlatformMessage::PLATFORM_VIVO);
    te->Destroy(&ui->Object());
    // Lets the destruction take effect before the answer arrives. The 201 in the list was sent by
    // Start; a handler that still ran would log the answer and add 206 and 202.
    te.Step();
    Reply(201, 1);
    EXPECT_FALSE(te.Log().Has("安卓传来信息 广告 : 1"));
    EXPECT_THAT(activity.Ids(), ElementsAre(201));
}

TEST_F(StartScreenChainTest, AMissingChannelComponentStopsTheChainWithAWarning) {
    // Set before Start, since the first scene's builder reads parts while it loads.
    parts.huawei = false;
    Start(PlatformMessage::PLATFORM_HUAWEI);
    EXPECT_TRUE(
        te.Log().Has("UIComponent: no HUAWEISDK on the entry object; the start chain stops here"));
    EXPECT_THAT(activity.Ids(), IsEmpty());
    // Longer than the 3 s delay, so a missing component isn't treated like a channel without a
    // chain, which would go on to the main scene.
    EXPECT_FALSE(LoadsWithin(5.0));
}

}  // namespace
}  // namespace KAV::test
