// The small scene utilities: lifecycle events, the size scaler, switching
// off at start, the log wrapper, the reply record and the shared names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/BoundEvent.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/UIRect.h"
#include "shell/ActionMonoLife.h"
#include "shell/CompareType.h"
#include "shell/Const.h"
#include "shell/JsonResponse.h"
#include "shell/KAV_Debug.h"
#include "shell/PropertyActiveAttribute.h"
#include "shell/SizeAutoScaler.h"
#include "shell/StartDisable.h"
#include "shell/StartDisabled.h"

namespace KAV::shelltest {
namespace {

// Checks small components and helpers, each on a bare TestEngine or on none, without the shell's
// main scene. The scaler tests share Row, which builds a parent with some children switched off;
// AdjustSize then counts the active ones, logs the count and sizes the parent's rectangle. The
// component tests that follow depend on timing: what happens as a component is added, and what
// waits for the first frame. The last tests pin down plain values: log text, parsed replies, enum
// numbers and attribute fields.
class SizeAutoScalerTest : public ::testing::Test {
protected:
    engine::TestEngine t;

    SizeAutoScaler* Row(int children, int inactive) {
        engine::SceneObject* row = t.Create("Row");
        row->AddComponentWith<engine::UIRect>([](engine::UIRect& r) { r.sizeDelta = {40, 120}; });
        // The first children are the inactive ones: with 5 and 2, cells 0 and 1 are off and cells
        // 2 to 4 count.
        for (int i = 0; i < children; ++i)
            t.Create("Cell" + std::to_string(i), row)->SetActive(i >= inactive);
        return row->AddComponent<SizeAutoScaler>();
    }
};

TEST_F(SizeAutoScalerTest, TheWidthFollowsTheActiveChildren) {
    SizeAutoScaler* scaler = Row(5, 2);
    scaler->AdjustSize();
    const glm::vec2 size = scaler->GetComponent<engine::UIRect>()->sizeDelta;
    // Three active children at 100 each; the height keeps its authored 120.
    EXPECT_EQ(size.x, 300.0f);
    EXPECT_EQ(size.y, 120.0f);
    EXPECT_TRUE(t.Log().Has("childCount: 3"));
}

TEST_F(SizeAutoScalerTest, NoChildrenGiveNoWidth) {
    SizeAutoScaler* scaler = Row(0, 0);
    scaler->AdjustSize();
    // An empty row shrinks to zero width and is not left at its authored 40.
    EXPECT_EQ(scaler->GetComponent<engine::UIRect>()->sizeDelta, glm::vec2(0.0f, 120.0f));
    EXPECT_TRUE(t.Log().Has("childCount: 0"));
}

TEST_F(SizeAutoScalerTest, TheHeightFollowsWhenAsked) {
    SizeAutoScaler* scaler = Row(4, 1);
    scaler->adjustWidth = false;
    scaler->adjustHeight = true;
    scaler->childHeight = 50.0f;
    scaler->AdjustSize();
    // Three active children at 50 give 150, and with adjustWidth off the width stays at 40.
    EXPECT_EQ(scaler->GetComponent<engine::UIRect>()->sizeDelta, glm::vec2(40.0f, 150.0f));
}

TEST_F(SizeAutoScalerTest, AnObjectWithoutARectangleOnlyCounts) {
    engine::SceneObject* row = t.Create("Row");
    t.Create("Cell", row);
    // With no rectangle to size, the call still logs its count and returns.
    row->AddComponent<SizeAutoScaler>()->AdjustSize();
    EXPECT_TRUE(t.Log().Has("childCount: 1"));
}

TEST(ActionMonoLifeTest, EachMomentFiresItsEventAndOnlyEnableAndDisableRepeat) {
    engine::TestEngine t;
    std::vector<std::string> heard;
    engine::SceneObject* o = t.Create("Life");
    // The listeners go in through the set-up callback, which runs before the component wakes.
    // Added after the call, they would miss the awake and the first enable.
    o->AddComponentWith<ActionMonoLife>([&](ActionMonoLife& life) {
        life.AwakeAction.AddListener([&] { heard.push_back("awake"); });
        life.OnEnableAction.AddListener([&] { heard.push_back("enable"); });
        life.StartAction.AddListener([&] { heard.push_back("start"); });
        life.OnDisableAction.AddListener([&] { heard.push_back("disable"); });
        life.OnDestroyAction.AddListener([&] { heard.push_back("destroy"); });
    });
    t.Step();
    for (int i = 0; i < 2; ++i) {
        o->SetActive(false);
        o->SetActive(true);
        t.Step();
    }
    // Destroying an active object disables it first, which gives the last "disable" before
    // "destroy". The two rounds above gave two disable and enable pairs and no second "start".
    t->Destroy(o);
    t.Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"awake", "enable", "start", "disable", "enable",
                                               "disable", "enable", "disable", "destroy"}));
}

TEST(StartDisableTest, BothSwitchTheirObjectOffBeforeTheFirstFrame) {
    engine::TestEngine t;
    engine::SceneObject* a = t.Create("A");
    a->AddComponent<StartDisable>();
    engine::SceneObject* b = t.Create("B");
    b->AddComponent<StartDisabled>();
    // Adding either component changes nothing yet; the object goes off in the first step, so code
    // that runs before it still finds the object active.
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
    t.Step();
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
}

TEST(KavDebugTest, AnyMessageGoesToTheLogAsItsText) {
    // Log is given no engine, yet its messages arrive in this one's log, so the engine has to
    // exist before the calls.
    engine::TestEngine t;
    KAV_Debug::Log("加载完成");
    KAV_Debug::Log(std::string("text"));
    KAV_Debug::Log(42);
    KAV_Debug::Log(2.5);
    EXPECT_TRUE(t.Log().Has("加载完成"));
    EXPECT_TRUE(t.Log().Has("text"));
    EXPECT_TRUE(t.Log().Has("42"));
    EXPECT_TRUE(t.Log().Has("2.5"));
}

TEST(JsonResponseTest, CodeAndStatusAreReadFromTheReply) {
    // The extra "msg" field is ignored.
    const auto reply = JsonResponse::FromJson(R"({"code": 200, "status": 1, "msg": "ok"})");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->code, 200);
    EXPECT_EQ(reply->status, 1);
    // A missing code and a status of the wrong type both become 0; the text "1" is not converted
    // to a number. The reply still counts as parsed.
    const auto partial = JsonResponse::FromJson(R"({"status": "1"})");
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->code, 0);
    EXPECT_EQ(partial->status, 0);
    // Text that is not JSON, and JSON whose top level is not an object, give no reply at all.
    EXPECT_FALSE(JsonResponse::FromJson("not json").has_value());
    EXPECT_FALSE(JsonResponse::FromJson("[1, 2]").has_value());
}

TEST(SharedNamesTest, TheAdFrameNameAndTheComparisons) {
    EXPECT_STREQ(Const::ADFrameName, "KAV_AD_Frame");
    // The numbers are pinned, so reordering the enumerators or inserting one between these two
    // fails here.
    EXPECT_EQ(static_cast<int>(CompareType::Equal), 0);
    EXPECT_EQ(static_cast<int>(CompareType::MoreEqual), 5);
    const PropertyActiveAttribute two("Platform", CompareType::NonEqual, 1);
    EXPECT_EQ(two.field, "Platform");
    EXPECT_EQ(std::get<int>(two.compareValue), 1);
    // With three arguments the second comparison value stays empty, which is distinct from an
    // integer 0.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(two.compareValue1));
    const PropertyActiveAttribute four("hour", CompareType::More, 9, 18);
    EXPECT_EQ(std::get<int>(four.compareValue1), 18);
}

}  // namespace
}  // namespace KAV::shelltest
