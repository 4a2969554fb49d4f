/*
 * Warms the engine up with one video answer sent through the message delivery, then steps 120 idle
 * frames and expects an allocation count of zero.
 */
#include <memory>

#include "PlatformFixture.h"
#include "engine/data/MessageDelivery.h"
#include "tests/support/AllocationCounter.h"

namespace KAV::test {
namespace {

class SteadyStateTest : public PlatformTest {
protected:
    void TearDown() override {
        te->RemoveModule<engine::MessageDelivery>();
        PlatformTest::TearDown();
    }
    engine::MessageDelivery* delivery = &te.GetEngine().AddModule<engine::MessageDelivery>();
};

TEST_F(SteadyStateTest, FramesWithoutMessagesAllocateNothing) {
    BuildEntry();
    int code = -1;
    huawei->HUAWEIADVideoPlay(std::nullopt, [&](int c) { code = c; });
    delivery->Send("Receiver4Platform", "OnMessageFromPlatform2Game", Answer(305, 1));
    te.Step(5);  // start-up, one message through the delivery and the queue
    ASSERT_EQ(code, 1);

    // Created after the warm-up, so that what start-up and the first message allocate stays out of
    // the count.
    const kavtest::AllocationCounter counter;
    te.Step(120);
    EXPECT_EQ(counter.Count(), 0u);
}

}  // namespace
}  // namespace KAV::test
