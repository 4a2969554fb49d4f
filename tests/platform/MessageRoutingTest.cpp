/*
 * Checks how a message's iMsgId picks the callback it ends in. The hundreds choose the channel
 * component and the remainder the event, so the tests deliver an id, run one Step and compare the
 * journal and the log. Three outcomes are kept apart: a known event calls its callback, an unknown
 * event of a known channel logs an error, and an id of no channel leaves no trace.
 */
#include <climits>
#include <string>
#include <vector>

#include "PlatformFixture.h"

namespace KAV::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MessageRoutingTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        BuildEntry();
        // Past start-up, so its lines are not in the way; the entry screen's
        // start chain has stored its callback by then, and these replace it.
        te.Step();
        RecordAllCallbacks();
        te.Log().Clear();
    }
};

TEST_F(MessageRoutingTest, EachIdReachesTheChannelOfItsHundredAsItsEvent) {
    struct Case {
        int id;
        std::vector<std::string> calls;
        std::vector<std::string> errors;
    };
    // For example, 305 is channel 3 (HUAWEI) and event 5, the video callback; 399 is the same
    // channel with event 99, which it does not know, so nothing is called and the error names 99.
    // The 7 is the result code passed through.
    const std::vector<Case> table = {
        {305, {"HUAWEI.ADVideoCallback 7"}, {}},
        {301, {"HUAWEI.ADInitCallback 7"}, {}},
        {307, {"HUAWEI.HWLoginCallback 7"}, {}},
        {399, {}, {"PlatformMessage.PLATFORM_HUAWEI No EventId:99"}},
        {699, {}, {"PlatformMessage.PLATFORM_HONOR No EventId:99"}},
        {605, {"HONOR.ADVideoCallback 7"}, {}},
        {600, {}, {"PlatformMessage.PLATFORM_HONOR No EventId:0"}},
        {205, {"VIVO.ADVideoCallback 7"}, {}},
        {208, {"VIVO.ADInsterVideoCallback 7"}, {}},
        {105, {"OPPO.ADVideoCallback 7"}, {}},
        {100, {}, {"PlatformMessage.PLATFORM_OPPO No EventId:0"}},
        {199, {}, {"PlatformMessage.PLATFORM_OPPO No EventId:99"}},
        {405, {"Ohayoo.ADVideoCallback 7"}, {}},
        {407, {"Ohayoo.HWLoginCallback 7"}, {}},
        {505, {"XiaoMi.ADVideoCallback 7"}, {}},
        {502, {"XiaoMi.GameCenterCallback 7"}, {}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE("iMsgId " + std::to_string(c.id));
        journal.clear();
        te.Log().Clear();
        Deliver(Answer(c.id, 7));
        te.Step();
        // Comparing the whole journal also rules out a second callback on another channel.
        EXPECT_EQ(journal, c.calls);
        EXPECT_EQ(Lines(engine::LogLevel::Error), c.errors);
    }
}

TEST_F(MessageRoutingTest, IdsOfNoChannelAreDroppedSilently) {
    // 99 and 700 lie just outside the range 100 to 699, -305 must not be taken for 305, and
    // INT_MIN and INT_MAX are the limits of int.
    for (const int id : {99, 700, 0, -1, -2, -305, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE("iMsgId " + std::to_string(id));
        te.Log().Clear();
        Deliver(Answer(id, 1));
        te.Step();
        EXPECT_THAT(journal, IsEmpty());
        EXPECT_THAT(te.Log().Lines(), IsEmpty());
        EXPECT_EQ(Helper().QueuedCount(), 0u);
    }
}

TEST_F(MessageRoutingTest, AMessageForAChannelWhoseComponentIsGoneIsDroppedAndTheQueueGoesOn) {
    // The Step below lets the destruction take effect; huawei must not be used after it.
    te->Destroy(&huawei->Object());
    te.Step();
    Deliver(Answer(305, 1));
    Deliver(Answer(205, 1));
    te.Step();
    EXPECT_THAT(journal, ElementsAre("VIVO.ADVideoCallback 1"));
    EXPECT_TRUE(te.Log().Has("platform message 305 dropped: its channel component is not there"));
}

}  // namespace
}  // namespace KAV::test
