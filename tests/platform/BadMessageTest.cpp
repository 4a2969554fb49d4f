/*
 * Feeds malformed and incomplete platform messages to the bridge and checks what is dropped, what
 * is logged and what still reaches a callback. Deliver puts a text in, and the next Step handles
 * whatever was queued. Callbacks write to a shared journal, so an empty journal means that nothing
 * was called. Texts of the wrong shape are turned away at delivery, while a well-formed message
 * that lacks only its result code is dealt with during the step.
 */
#include <string>
#include <vector>

#include "PlatformFixture.h"

namespace KAV::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class BadMessageTest : public PlatformTest {
protected:
    // Recording is switched on for all callbacks, so a stray call shows up in the journal. The log
    // is cleared last, because the tests count its lines exactly and start-up lines would spoil
    // the count.
    void SetUp() override {
        PlatformTest::SetUp();
        BuildEntry();
        RecordAllCallbacks();
        te.Step();
        te.Log().Clear();
    }
};

// Nested(2) gives "[[]]". The result is balanced, so a refusal is due to its depth and not to its
// syntax.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST_F(BadMessageTest, ATextThatIsNoMessageIsDroppedAtDeliveryAndTheQueueGoesOn) {
    struct Case {
        std::string what;
        std::string text;
        std::string reason;
    };
    // Some numbers sit on purpose at a limit. 4294967601 is 2^32 + 305, so cutting it to 32 bits
    // would turn it into the valid id 305. -2147483649 is one below the smallest int. 1e400 is too
    // large even for a double, which is why the whole text fails and not just the id.
    const std::vector<Case> table = {
        {"an empty text", "", "not a JSON object"},
        {"plain words", "hello platform", "not a JSON object"},
        {"cut-off JSON", R"({"iMsgId": 305, "iPararm1": )", "not a JSON object"},
        {"an array", R"([305, 1])", "not a JSON object"},
        {"a number", "305", "not a JSON object"},
        {"a text", R"("{\"iMsgId\": 305}")", "not a JSON object"},
        {"null", "null", "not a JSON object"},
        {"two objects", R"({"iMsgId": 305, "iPararm1": 1}{"iMsgId": 305, "iPararm1": 1})",
         "not a JSON object"},
        {"no id", R"({"iPararm1": 1})", "no \"iMsgId\""},
        {"an id in a text", R"({"iMsgId": "305", "iPararm1": 1})", "\"iMsgId\" is not an integer"},
        {"a fractional id", R"({"iMsgId": 305.5, "iPararm1": 1})", "\"iMsgId\" is not an integer"},
        {"an id written as a float", R"({"iMsgId": 305.0, "iPararm1": 1})",
         "\"iMsgId\" is not an integer"},
        {"an id beyond int", R"({"iMsgId": 4294967601, "iPararm1": 1})",
         "\"iMsgId\" is not an integer"},
        {"a huge id", R"({"iMsgId": 1e400, "iPararm1": 1})", "not a JSON object"},
        {"a null id", R"({"iMsgId": null, "iPararm1": 1})", "\"iMsgId\" is not an integer"},
        {"an id in an object", R"({"iMsgId": {"v": 305}, "iPararm1": 1})",
         "\"iMsgId\" is not an integer"},
        {"a result in a text", R"({"iMsgId": 305, "iPararm1": "1"})",
         "\"iPararm1\" is not an integer"},
        {"a true result", R"({"iMsgId": 305, "iPararm1": true})", "\"iPararm1\" is not an integer"},
        {"a fractional result", R"({"iMsgId": 305, "iPararm1": 0.5})",
         "\"iPararm1\" is not an integer"},
        {"a result beyond int", R"({"iMsgId": 305, "iPararm1": -2147483649})",
         "\"iPararm1\" is not an integer"},
        {"bytes that are not UTF-8", "{\"iMsgId\": 305, \"x\": \"\xff\xfe\"}", "not a JSON object"},
        {"deep nesting", R"({"iMsgId": 305, "iPararm1": 1, "x": )" + Nested(200) + "}",
         "not a JSON object"},
        {"a huge text",
         R"({"iMsgId": 305, "iPararm1": 1, "pad": ")" + std::string(20000, 'x') + "\"}",
         "bytes is too long"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        journal.clear();
        te.Log().Clear();
        Deliver(c.text);
        // A valid message follows each bad one to show that the queue still works. Its id belongs
        // to another channel, 205 and not 305, so the journal tells the two apart.
        Deliver(Answer(205, 1));
        // The count is taken before the step, which proves that the bad text was refused on
        // delivery and not later.
        EXPECT_EQ(Helper().QueuedCount(), 1u) << "only the good message is queued";
        te.Step();
        EXPECT_THAT(journal, ElementsAre("VIVO.ADVideoCallback 1"));
        // The single line is the warning for the bad text, so the good message must log nothing.
        ASSERT_EQ(te.Log().Lines().size(), 1u);
        EXPECT_EQ(te.Log().Lines()[0].level, engine::LogLevel::Warning);
        EXPECT_THAT(te.Log().Lines()[0].text, HasSubstr("platform message dropped: "));
        EXPECT_THAT(te.Log().Lines()[0].text, HasSubstr(c.reason));
    }
}

TEST_F(BadMessageTest, ADroppedTextGoesToTheLogByItsLengthOnly) {
    Deliver("{\"secret\": \"token-abc\"}");
    ASSERT_EQ(te.Log().Lines().size(), 1u);
    // The text {"secret": "token-abc"} is 23 bytes long. Comparing the whole line ensures that
    // none of the content slips into it.
    EXPECT_EQ(te.Log().Lines()[0].text, "platform message dropped: no \"iMsgId\" (23 bytes)");
}

TEST_F(BadMessageTest, OtherKeysOfAMessageAreIgnored) {
    // Here iPararm2 holds a text and does no harm, whereas a text in iPararm1 gets the message
    // dropped.
    Deliver(R"({"iMsgId": 305, "iPararm1": 1, "extra": [1, 2, {"a": null}], "iPararm2": "x"})");
    te.Step();
    EXPECT_THAT(journal, ElementsAre("HUAWEI.ADVideoCallback 1"));
}

TEST_F(BadMessageTest, AnAnswerWithoutAResultCodeCallsNothing) {
    // A missing result code is not a malformed message: it passes delivery and is reported by the
    // channel, with 305 split into HUAWEI and event 5.
    Deliver(R"({"iMsgId": 305})");
    te.Step();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(te.Log().Has("HUAWEI answer for event 5 has no \"iPararm1\"; nothing is called"));
}

TEST_F(BadMessageTest, AnUnhandledEventWithoutAResultCodeIsReportedAsUnhandled) {
    // Event 3 has no callback on this channel, and that is reported in preference to the missing
    // code.
    Deliver(R"({"iMsgId": 303})");
    te.Step();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(te.Log().Has("PlatformMessage.PLATFORM_HUAWEI No EventId:3"));
}

}  // namespace
}  // namespace KAV::test
