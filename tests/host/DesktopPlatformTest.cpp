/*
 * Drives the whole round trip between the game's SDK components and DesktopPlatform. A component
 * call sends a message id, channel times 100 plus event; the platform records it and, for events
 * the channel handles, sends a result code back through MessageDelivery, which reaches the
 * caller's callback in a later frame. Callbacks write to a journal, so tests can check code, order
 * and number of answers while stepping the engine by hand. Rewarded videos, script commands and
 * the per-channel table of answered events are covered too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/MessageDelivery.h"
#include "engine/testing/TestEngine.h"
#include "host/DesktopPlatform.h"
#include "nlohmann/json.hpp"
#include "platform/CommonSDKComponent.h"
#include "platform/GameEntry.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/VIVOSDKComponent.h"

namespace KAV::Host {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The game's bridge and two channel components on an entry object, talking
// to the desktop platform layer through the engine's message delivery.
class DesktopPlatformTest : public ::testing::Test {
protected:
    // PlatformMessage holds the received values in statics, so they are cleared at both ends to
    // keep one test's settings out of the next.
    void SetUp() override { PlatformMessage::ResetReceived(); }
    void TearDown() override {
        // The platform refers to the delivery module and so goes first. The channel table test
        // never calls Start, so this also has to work with no platform and no module added.
        platform.reset();
        te->RemoveModule<engine::MessageDelivery>();
        PlatformMessage::ResetReceived();
    }

    // Order matters: the platform must exist before the game objects, because they read its info
    // while starting up. The objects are created between BeginConstruction and EndConstruction,
    // and the closing Step runs a first frame, so a test begins with the game already started.
    void Start(HostSettings settings = {}) {
        delivery = &te.GetEngine().AddModule<engine::MessageDelivery>();
        platform = std::make_unique<DesktopPlatform>(te.GetEngine(), *delivery, settings);
        engine::Engine& e = te.GetEngine();
        e.BeginConstruction();
        engine::SceneObject* entry = te.Create("GameEntry");
        entry->AddComponent<GameEntry>();
        te.Create("CommonSDK", entry)->AddComponent<CommonSDKComponent>();
        vivo = te.Create("VIVOSDK", entry)->AddComponent<VIVOSDKComponent>();
        huawei = te.Create("HUAWEISDK", entry)->AddComponent<HUAWEISDKComponent>();
        e.EndConstruction();
        te.Step();
    }
    // The label is captured by value because the callback runs frames after this function has
    // returned. Result code 1 for "init" is written as "init 1".
    ResultCallback Record(std::string label) {
        return [this, label](int code) { journal.push_back(label + " " + std::to_string(code)); };
    }
    static ScriptCommand Command(std::string verb, std::vector<std::string> args) {
        return ScriptCommand{1, std::move(verb), std::move(args)};
    }

    engine::TestEngine te;  // frames of 1/60 s
    engine::MessageDelivery* delivery = nullptr;
    std::unique_ptr<DesktopPlatform> platform;
    VIVOSDKComponent* vivo = nullptr;
    HUAWEISDKComponent* huawei = nullptr;
    std::vector<std::string> journal;
};

TEST_F(DesktopPlatformTest, GetInfoAnswersTheFourKeysOfTheSettings) {
    HostSettings settings;
    settings.channel = 3;
    settings.serverType = "dev_server";
    settings.company = "某某公司";
    settings.contact = "765";
    Start(settings);
    // Comparing parsed JSON ignores key order and spacing, but an extra key or a channel sent as
    // text would still fail.
    const nlohmann::json info = nlohmann::json::parse(platform->getInfo());
    EXPECT_EQ(
        info,
        nlohmann::json::parse(
            R"({"mServertype": "dev_server", "mChannel": 3, "mCompany": "某某公司", "mQQ": "765"})"));
    EXPECT_EQ(PlatformMessage::mServertype, "dev_server") << "the game read them at start-up";
    EXPECT_EQ(PlatformMessage::mChannel, 3);
    EXPECT_EQ(PlatformMessage::mCompany, "某某公司");
    EXPECT_EQ(PlatformMessage::mQQ, "765");
}

TEST_F(DesktopPlatformTest, TheDefaultsAreAVivoReleaseBuild) {
    Start();
    EXPECT_EQ(PlatformMessage::mChannel, 2);
    EXPECT_EQ(PlatformMessage::mServertype, "public_server");
    EXPECT_FALSE(PlatformMessage::mCompany.empty());
    EXPECT_FALSE(PlatformMessage::mQQ.empty());
}

TEST_F(DesktopPlatformTest, ACommandIsAnsweredWithSuccessAfterTheLatency) {
    Start();
    vivo->VIVOADInit(std::nullopt, Record("init"));
    EXPECT_TRUE(platform->WasSent(201));
    // At 1/60 s a frame this is 9 frames; the next step adds 6 more. The default latency must
    // therefore end after 0.15 s and leave time for delivery by 0.25 s.
    te.StepFor(0.15);
    EXPECT_THAT(journal, IsEmpty()) << "not before the latency";
    te.StepFor(0.1);
    EXPECT_THAT(journal, ElementsAre("init 1"));
    EXPECT_EQ(platform->PendingAnswerCount(), 0u);
}

TEST_F(DesktopPlatformTest, TheResultCodeOfAnEventComesFromTheSettings) {
    HostSettings settings;
    // Event 1 answers 0 and event 2 answers 7; the third call's event has no entry and falls back
    // to 1.
    settings.answerCodes = {{1, 0}, {2, 7}};
    settings.answerLatency = 0.0;
    Start(settings);
    vivo->VIVOADInit(std::nullopt, Record("init"));
    vivo->VIVOGameCenterInit(std::nullopt, Record("center"));
    vivo->VIVOADInsterVideoPlay(std::nullopt, Record("inster"));
    // Even with no latency the answer is not given inside the sending call; it needs frames to be
    // delivered. The journal then shows the answers in the order sent.
    te.Step(2);
    EXPECT_THAT(journal, ElementsAre("init 0", "center 7", "inster 1"));
}

TEST_F(DesktopPlatformTest, OnlyTheEventsTheChannelHandlesAreAnswered) {
    Start();
    // Drops what start-up logged, so the search below sees only the effects of these three
    // commands.
    te.Log().Clear();
    vivo->VIVOCommon(3);   // banner
    vivo->VIVOCommon(10);  // native ad
    huawei->HUAWEICommon(6);
    // Far longer than the default latency, so an answer that was wrongly scheduled would have
    // arrived by now.
    te.StepFor(1.0);
    EXPECT_EQ(platform->PendingAnswerCount(), 0u);
    EXPECT_FALSE(te.Log().Contains("No EventId")) << "nothing came back to be reported";
    // Unanswered commands are still recorded, in sending order.
    EXPECT_THAT(platform->SentIds(), ElementsAre(203, 210, 306));
}

TEST_F(DesktopPlatformTest, ARewardedVideoWatchedToItsEndIsAnsweredWithSuccess) {
    HostSettings settings;
    settings.videoSeconds = 2.0;
    Start(settings);
    vivo->VIVOADVideoPlay(std::nullopt, Record("video"));
    ASSERT_TRUE(platform->VideoOnShow());
    EXPECT_EQ(platform->VideoOnShow()->iMsgId, 205);
    te.StepFor(1.0);
    // One second of a two-second video is 0.5; the tolerance of 0.02 is 0.04 s, a little over two
    // frames.
    EXPECT_NEAR(platform->VideoProgress(), 0.5, 0.02);
    EXPECT_THAT(journal, IsEmpty());
    // Brings the total to 2.3 s: the video ends at 2.0 s and the remaining 0.3 s lets its answer
    // arrive.
    te.StepFor(1.3);
    EXPECT_FALSE(platform->VideoOnShow());
    EXPECT_THAT(journal, ElementsAre("video 1"));
}

TEST_F(DesktopPlatformTest, ARewardedVideoClosedEarlyIsAnsweredWithZero) {
    Start();
    vivo->VIVOADVideoPlay(std::nullopt, Record("video"));
    te.StepFor(0.5);
    // Closing early sends 0 in place of the success code. The video must also forget its own end,
    // or the five seconds stepped below could bring a second answer.
    platform->CloseVideo();
    EXPECT_FALSE(platform->VideoOnShow());
    te.StepFor(0.3);
    EXPECT_THAT(journal, ElementsAre("video 0"));
    te.StepFor(5.0);
    EXPECT_THAT(journal, ElementsAre("video 0")) << "answered once";
}

TEST_F(DesktopPlatformTest, ASecondVideoClosesTheFirst) {
    Start();
    vivo->VIVOADVideoPlay(std::nullopt, Record("first"));
    huawei->HUAWEIADVideoPlay(std::nullopt, Record("second"));
    // Only one video is on show at a time, so 305 has replaced 205. The first counts as closed
    // early and gets 0, while the second is still playing and has no journal entry yet.
    EXPECT_EQ(platform->VideoOnShow()->iMsgId, 305);
    te.StepFor(0.3);
    EXPECT_THAT(journal, ElementsAre("first 0"));
}

TEST_F(DesktopPlatformTest, AVideoWatchedToItsEndTakesTheEventsCodeFromTheSettings) {
    HostSettings settings;
    // Event 5 is the rewarded video, so 205 ends with code 3, not the usual 1.
    settings.answerCodes = {{5, 3}};
    settings.videoSeconds = 0.5;
    Start(settings);
    vivo->VIVOADVideoPlay(std::nullopt, Record("video"));
    te.StepFor(1.0);
    EXPECT_THAT(journal, ElementsAre("video 3"));
}

TEST_F(DesktopPlatformTest, ThePrivacyPageIsLoggedAndNotAnswered) {
    Start();
    // A negative id lies outside the channel and event scheme, so it goes through the common
    // component and needs a case of its own in the platform.
    GameEntry::CommonSDK()->SendGameMessageToPlatform(-2, std::nullopt);
    EXPECT_TRUE(te.Log().Has("desktop platform: the privacy-policy page is opened (message -2)"));
    EXPECT_TRUE(platform->WasSent(-2));
    EXPECT_EQ(platform->PendingAnswerCount(), 0u);
}

TEST_F(DesktopPlatformTest, ACommandForAnotherChannelIsAnsweredWithAWarning) {
    Start();  // channel 2
    // 301 splits into channel 3, event 1. The mismatch only logs a warning; the answer still
    // comes, so the caller is not left waiting.
    huawei->HUAWEIADInit(std::nullopt, Record("init"));
    EXPECT_TRUE(
        te.Log().Has("desktop platform: command 301 is for channel 3 but this run is channel 2"));
    te.StepFor(0.3);
    EXPECT_THAT(journal, ElementsAre("init 1"));
}

TEST_F(DesktopPlatformTest, AnAnswerDeliveredNowArrivesInTheNextFrame) {
    Start();
    vivo->VIVOADVideoPlay(std::nullopt, Record("video"));
    // Skips the latency: one frame is enough for the callback. It has to end the video as well,
    // since otherwise the video's own end would answer the same command again.
    platform->DeliverAnswer(205, 0);
    EXPECT_FALSE(platform->VideoOnShow()) << "the answer ends the video";
    te.Step();
    EXPECT_THAT(journal, ElementsAre("video 0"));
    te.StepFor(5.0);
    EXPECT_THAT(journal, ElementsAre("video 0"));
}

TEST_F(DesktopPlatformTest, TheScriptCommandsAnswerAndCheckWhatWasSent) {
    Start();
    huawei->HUAWEILogin(std::nullopt, Record("login"));
    EXPECT_EQ(platform->ExpectSentCommand(Command("expect-sent", {"307"})), "");
    EXPECT_EQ(platform->ExpectSentCommand(Command("expect-sent", {"305"})),
              "no command 305 has been sent (sent: 307)");
    // Overrides the automatic answer: the 0 arrives after a single frame, before the latency of
    // the login's own answer has run out.
    EXPECT_EQ(platform->PlatformAnswerCommand(Command("platform-answer", {"307", "0"})), "");
    te.Step();
    EXPECT_THAT(journal, ElementsAre("login 0"));
}

TEST_F(DesktopPlatformTest, BadScriptCommandsFailWithTheirReason) {
    Start();
    struct Case {
        ScriptCommand command;
        std::string failure;
    };
    // The whole argument must be an integer that fits: "3o5" is refused although it starts with a
    // digit, "1.5" because of its fraction, and 99999999999 because it exceeds the 32-bit maximum
    // of 2147483647.
    const std::vector<Case> table = {
        {Command("platform-answer", {"305"}), "expected \"platform-answer ID CODE\""},
        {Command("platform-answer", {"x", "1"}), "bad message id \"x\""},
        {Command("platform-answer", {"305", "1.5"}), "bad result code \"1.5\""},
        {Command("platform-answer", {"99999999999", "1"}), "bad message id \"99999999999\""},
        {Command("expect-sent", {}), "expected \"expect-sent ID\""},
        {Command("expect-sent", {"3o5"}), "bad message id \"3o5\""},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.command.verb + " " + ::testing::PrintToString(c.command.args));
        const std::string failure = c.command.verb == "expect-sent"
                                        ? platform->ExpectSentCommand(c.command)
                                        : platform->PlatformAnswerCommand(c.command);
        EXPECT_EQ(failure, c.failure);
    }
    // A refused command must not leave a half-made answer in the queue.
    EXPECT_EQ(delivery->PendingCount(), 0u);
}

TEST_F(DesktopPlatformTest, GoingAwayWithdrawsTheHostActivity) {
    Start();
    EXPECT_EQ(HostActivity::currentActivity(), platform.get());
    platform.reset();
    // The static pointer must be cleared when the platform is destroyed, or the bridge would call
    // into a dead object. With it null, the bridge returns an empty string.
    EXPECT_EQ(HostActivity::currentActivity(), nullptr);
    EXPECT_EQ(GameEntry::CommonSDK()->GetPlatformInfo(), "")
        << "the bridge now has no platform side";
}

TEST_F(DesktopPlatformTest, TheChannelTableMatchesTheChannelComponents) {
    struct Case {
        int channel;
        std::vector<int> answered;
    };
    // Channels 0 and 7 sit just outside the valid range 1 to 6 and must answer nothing.
    const std::vector<Case> table = {
        {1, {1, 2, 5, 8}}, {2, {1, 2, 5, 8}}, {3, {1, 2, 5, 7, 8}},
        {4, {1, 2, 5, 7}}, {5, {1, 2, 5, 7}}, {6, {1, 2, 5, 7, 8}},
        {0, {}},           {7, {}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE("channel " + std::to_string(c.channel));
        std::vector<int> answered;
        // Tries every value the last two digits of an id can hold, so an event answered by mistake
        // shows up as well as a missing one. Matches are collected in ascending order, so the
        // lists in the table must be sorted.
        for (int eventId = 0; eventId <= 99; ++eventId)
            if (DesktopPlatform::Answers(c.channel, eventId))
                answered.push_back(eventId);
        EXPECT_EQ(answered, c.answered);
    }
}

}  // namespace
}  // namespace KAV::Host
