/*
 * Follows a text from the engine's MessageDelivery module to the callbacks of the channel
 * components. Send only queues the text under an object name and an operation name; the next Step
 * looks both up and hands the text to the helper's OnMessageFromPlatform2Game, and the helper's
 * own pass then calls the stored callback, which writes to the journal. Texts with no matching
 * object or operation are dropped with a warning.
 */
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "engine/data/MessageDelivery.h"

namespace KAV::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MessageDeliveryTest : public PlatformTest {
protected:
    // The recorders are in place before start-up, whose start chain stores a callback of its own
    // when it sends 301; the tests here use other ids.
    void SetUp() override {
        PlatformTest::SetUp();
        BuildEntry();
        RecordAllCallbacks();
        te.Step();
        te.Log().Clear();
    }
    void TearDown() override {
        // Also runs after the test that removes the module itself, so removing it twice has to be
        // harmless.
        te->RemoveModule<engine::MessageDelivery>();
        PlatformTest::TearDown();
    }
    void Send(const std::string& text) {
        delivery->Send("Receiver4Platform", "OnMessageFromPlatform2Game", text);
    }

    // te belongs to the base class and is constructed first, so this initialiser can use it. The
    // pointer must not be used once the module is removed.
    engine::MessageDelivery* delivery = &te.GetEngine().AddModule<engine::MessageDelivery>();
};

TEST_F(MessageDeliveryTest, ATextSentToTheReceiverIsHandledInTheNextFrame) {
    Send(Answer(305, 1));
    Send(Answer(201, 0));
    Send(Answer(302, 4));
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(delivery->PendingCount(), 3u);
    // Both queues are worked off in this one Step: the delivery's first, then the helper's.
    te.Step();
    EXPECT_THAT(journal, ElementsAre("HUAWEI.ADVideoCallback 1", "VIVO.ADInitCallback 0",
                                     "HUAWEI.GameCenterCallback 4"));
    EXPECT_EQ(delivery->PendingCount(), 0u);
}

TEST_F(MessageDeliveryTest, TheDeliveryIsTheEnginesModuleUntilItIsRemoved) {
    EXPECT_EQ(te->Module<engine::MessageDelivery>(), delivery);
    te->RemoveModule<engine::MessageDelivery>();
    EXPECT_EQ(te->Module<engine::MessageDelivery>(), nullptr);
}

TEST_F(MessageDeliveryTest, ATextForNoSuchObjectIsDroppedWithAWarning) {
    delivery->Send("NoSuchReceiver", "OnMessageFromPlatform2Game", Answer(305, 1));
    te.Step();
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_TRUE(te.Log().Has(
        "message for NoSuchReceiver.OnMessageFromPlatform2Game dropped: no object of that name"));
}

TEST_F(MessageDeliveryTest, ATextForNoSuchOperationIsDroppedWithAWarning) {
    delivery->Send("Receiver4Platform", "OnSomethingElse", Answer(305, 1));
    te.Step();
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_TRUE(te.Log().Has(
        "message for Receiver4Platform.OnSomethingElse dropped: no component there has that "
        "operation taking a text"));
}

TEST_F(MessageDeliveryTest, AnOperationTakingNoTextIsNotCalledWithOne) {
    // SceneComponent's LoadSceneAsync takes an int.
    delivery->Send("SceneMgr", "LoadSceneAsync", "1");
    te.Step();
    EXPECT_FALSE(notice->ActiveSelf());
    EXPECT_TRUE(
        te.Log().Has("message for SceneMgr.LoadSceneAsync dropped: no component there has that "
                     "operation taking a text"));
}

TEST_F(MessageDeliveryTest, ATextSentWhileTheReceiverRunsArrivesInTheFrameAfter) {
    huawei->ADVideoCallback = [this](int code) {
        journal.push_back("video " + std::to_string(code));
        // Only code 1 sends again, so the exchange ends after the second text.
        if (code == 1)
            Send(Answer(305, 2));
    };
    Send(Answer(305, 1));
    te.Step();
    EXPECT_THAT(journal, ElementsAre("video 1"));
    te.Step();
    EXPECT_THAT(journal, ElementsAre("video 1", "video 2"));
}

TEST_F(MessageDeliveryTest, ABadTextThroughTheDeliveryChangesNothing) {
    Send("{not json");
    Send(Answer(205, 1));
    te.Step();
    EXPECT_THAT(journal, ElementsAre("VIVO.ADVideoCallback 1"));
}

}  // namespace
}  // namespace KAV::test
