/*
 * Checks the helper's message queue by handing texts straight to OnMessageFromPlatform2Game
 * through Deliver, without the engine's delivery module. A delivered text only waits; the helper's
 * pass in the next Step takes the texts in order and calls the stored callbacks. Callbacks here
 * send commands, queue further texts or throw, and the tests pin down what of that takes effect in
 * the same frame.
 */
#include <stdexcept>
#include <string>

#include "PlatformFixture.h"

namespace KAV::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MessageQueueTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        BuildEntry();
        RecordAllCallbacks();
        te.Step();
    }
};

TEST_F(MessageQueueTest, ThreeMessagesDeliveredInOneFrameAreHandledInOrderInTheNextPass) {
    Deliver(Answer(305, 1));
    Deliver(Answer(201, 0));
    Deliver(Answer(302, 4));
    EXPECT_THAT(journal, IsEmpty()) << "nothing is handled at delivery";
    EXPECT_EQ(Helper().QueuedCount(), 3u);

    te.Step();

    EXPECT_THAT(journal, ElementsAre("HUAWEI.ADVideoCallback 1", "VIVO.ADInitCallback 0",
                                     "HUAWEI.GameCenterCallback 4"));
    EXPECT_EQ(Helper().QueuedCount(), 0u);
}

TEST_F(MessageQueueTest, ACallbackThatSendsACommandDoesSoFromInsideThePass) {
    huawei->HUAWEIADInit(std::nullopt, [this](int code) {
        journal.push_back("init " + std::to_string(code));
        huawei->HUAWEIGameCenterInit(std::nullopt, Record("game center"));
    });
    // Removes the start chain's 301 and the one HUAWEIADInit has just sent, so that only the 302
    // sent from inside the callback can remain.
    activity.commands.clear();
    Deliver(Answer(301, 1));
    te.Step();
    EXPECT_THAT(journal, ElementsAre("init 1"));
    EXPECT_THAT(activity.Ids(), ElementsAre(302));
}

TEST_F(MessageQueueTest, AMessageQueuedByACallbackWaitsForTheNextFrame) {
    // A platform side that answers at once, from inside the command.
    huawei->ADVideoCallback = [this](int code) {
        journal.push_back("video " + std::to_string(code));
        if (code == 1)
            Deliver(Answer(305, 2));
    };
    Deliver(Answer(305, 1));
    te.Step();
    // The pass does not take up a text that arrives while it runs; otherwise "video 2" would
    // already be here.
    EXPECT_THAT(journal, ElementsAre("video 1"));
    te.Step();
    EXPECT_THAT(journal, ElementsAre("video 1", "video 2"));
}

TEST_F(MessageQueueTest, ACallbackThatThrowsStopsAtItsMessageAndTheQueueGoesOn) {
    huawei->ADVideoCallback = [](int) { throw std::runtime_error("reward store is gone"); };
    Deliver(Answer(305, 1));
    // Queued behind the throwing one to show that its exception does not cost the next message.
    Deliver(Answer(205, 1));
    te.Step();
    EXPECT_THAT(journal, ElementsAre("VIVO.ADVideoCallback 1"));
    EXPECT_TRUE(te.Log().Has("platform message 305: its callback failed: reward store is gone"));
}

TEST_F(MessageQueueTest, AnEmptyQueueDoesNothingFrameAfterFrame) {
    te.Log().Clear();
    te.Step(10);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_THAT(te.Log().Lines(), IsEmpty());
}

}  // namespace
}  // namespace KAV::test
