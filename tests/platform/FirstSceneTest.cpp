/*
 * Loads the game's real first scene from the assets folder, through the same manifest and data
 * layer that the game's files are written for, and checks that the authored objects fit what the
 * code expects of them. The fixture swaps the resource roots, installs the data layer, reads the
 * manifest and loads build index 0, in that order, and puts the roots back afterwards. Tests that
 * look at the authored state take no step first, because the first step starts the screen and
 * changes texts and visibility.
 */
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "engine/core/Resources.h"
#include "engine/data/DataLayer.h"
#include "engine/data/SceneManifestFile.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/StartTexts.h"
#include "tests/support/ResourceRoots.h"

namespace KAV::test {
namespace {

// The first scene as authored in the game's assets folder.
class FirstSceneTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The roots are shared by all tests in the process, so they are saved before Clear and
        // SetRoot replace them.
        previousRoots_ = engine::Resources::Roots();
        engine::Resources::Clear();
        const std::string assets = KAV_TEST_ASSETS_DIR;
        engine::Resources::SetRoot(assets + "/Resources");
        engine::DataLayer::Install(te.GetEngine());
        // The manifest tells which scene has build index 0, so it must be read before the load.
        // Either failure ends the set-up at once.
        ASSERT_TRUE(engine::SceneManifestFile::Load(assets + "/scenes.json", assets,
                                                    te->Scenes().Manifest()));
        ASSERT_TRUE(te->Scenes().LoadNow(0));
    }
    void TearDown() override {
        // Runs after a failed set-up too, so a missing asset does not leave later tests with this
        // suite's roots.
        kavtest::RestoreResourceRoots(previousRoots_);
        PlatformTest::TearDown();
    }
    // Paths are relative to the entry object's canvas. A path that does not exist is reported by
    // the callers' null checks, so check the result before using it when a rename is likely.
    engine::SceneObject* Under(const std::string& path) {
        return te->FindPath("GameEntry/Canvas/" + path);
    }

private:
    std::vector<std::string> previousRoots_;
};

// Names and order are compared together, so an added, missing or moved child fails the test.
TEST_F(FirstSceneTest, BuildIndexZeroHoldsTheEntryObjectWithItsNineChildrenInOrder) {
    engine::SceneObject* entryObject = te->Find("GameEntry");
    ASSERT_NE(entryObject, nullptr);
    EXPECT_NE(entryObject->GetComponent<GameEntry>(), nullptr);
    std::vector<std::string> names;
    for (const engine::SceneObject* child : entryObject->Children())
        names.push_back(child->Name());
    EXPECT_EQ(names, kEntryChildren);
}

// No step is taken: the registry is already filled when LoadNow returns.
TEST_F(FirstSceneTest, TheRegistryIsFilledFromTheAuthoredChildren) {
    EXPECT_NE(GameEntry::CommonSDK(), nullptr);
    EXPECT_NE(GameEntry::VIVOSDK(), nullptr);
    EXPECT_NE(GameEntry::OPPOSDK(), nullptr);
    EXPECT_NE(GameEntry::HUAWEISDK(), nullptr);
    EXPECT_NE(GameEntry::OhayooSDK(), nullptr);
    EXPECT_NE(GameEntry::XiaoMiSDK(), nullptr);
    EXPECT_NE(GameEntry::HONORSDK(), nullptr);
    ASSERT_NE(GameEntry::Scene(), nullptr);
    EXPECT_EQ(GameEntry::Scene()->sceneID, 1);
    EXPECT_TRUE(GameEntry::Scene()->IsID);
}

TEST_F(FirstSceneTest, TheEntryScreenIsAuthoredWithEveryPageItDrives) {
    ASSERT_NE(GameEntry::UI(), nullptr);
    UIComponent* screen = GameEntry::UI();
    // The missing-reference and missing-asset messages are looked for after the first step, when
    // the screen has started and has used its references.
    te.Step();
    EXPECT_FALSE(te.Log().Has("UIComponent: not set")) << "every reference is authored";
    EXPECT_FALSE(te.Log().Has("广告参数SO没找到"));
    EXPECT_EQ(screen->mysdk.Get(), te->Find("GameEntry"));
    EXPECT_FLOAT_EQ(screen->delay, 3.0f);
    // The shipped parameter set's texts, on the notice page.
    EXPECT_EQ(screen->comp, "著作权人：KAV 游戏工作室");
    EXPECT_EQ(screen->adviseComp->GetComponent<engine::Text>()->text, screen->comp);
    EXPECT_EQ(screen->adviseNUM->GetComponent<engine::Text>()->text, "登记号：2026SR0416001");
    EXPECT_TRUE(screen->pag_Advise->ActiveSelf());
    EXPECT_FALSE(screen->pag_Protocol->ActiveSelf());
    EXPECT_FALSE(screen->pag_hwlogin->ActiveSelf());
    // The authored 12+ badge, as the second of three.
    ASSERT_EQ(screen->age->ChildCount(), 3u);
    EXPECT_TRUE(screen->age->Child(1)->ActiveSelf());
    EXPECT_FALSE(screen->age->Child(0)->ActiveSelf());
    EXPECT_FALSE(screen->age->Child(2)->ActiveSelf());
}

// The three variants are checked by index because their order counts: channel 2 must turn on the
// second child. Images and protocol texts are looked up by name, so their order is free. With no
// step taken, both placeholders are still in the generic text.
TEST_F(FirstSceneTest, TheNoticePageHoldsItsVariantsInOrderAndTheOfficialImagesByName) {
    engine::SceneObject* notice = Under("pag_Advise");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Child(0)->Name(), "Generic");
    EXPECT_EQ(notice->Child(1)->Name(), "VIVO");
    EXPECT_EQ(notice->Child(2)->Name(), "HUAWEI");
    for (const char* image : {"oppoImage", "vivoImage", "hwImage", "ohayooImage", "xiaomiImage"})
        EXPECT_NE(notice->Find(image), nullptr) << image;
    engine::SceneObject* content = &GameEntry::UI()->rt_content->Object();
    for (const char* text : {"oppopro", "vivopro", "huaweipro", "ohayoopro", "xiaomipro"})
        EXPECT_NE(content->Find(text), nullptr) << text;
    const std::string generic = GameEntry::UI()->text_protocol->text;
    EXPECT_NE(generic.find("@Pararm1"), std::string::npos);
    EXPECT_NE(generic.find("@Pararm2"), std::string::npos);
    engine::SceneObject* login = GameEntry::UI()->pag_hwlogin.Get();
    for (const char* name : {"BtnEnter", "BtnExit"}) {
        engine::SceneObject* button = StartTexts::FindBelow(login, name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_NE(button->GetComponent<engine::Button>(), nullptr) << name;
    }
}

TEST_F(FirstSceneTest, OnVivoTheNoticeShowsItsVariantImageAndProtocolWithTheCompanyFilledIn) {
    // The fixture's platform info says channel 3; this run is VIVO's.
    EXPECT_TRUE(te->Scenes().LoadNow(0));
    // Replaced after the reload and before the step, since the new screen reads the platform info
    // during that step. Channel 2 then selects the VIVO variant.
    activity.info =
        R"({"mServertype": "public_server", "mChannel": 2, "mCompany": "星河公司", "mQQ": "800123"})";
    te.Step();
    engine::SceneObject* notice = Under("pag_Advise");
    EXPECT_FALSE(notice->Child(0)->ActiveSelf());
    EXPECT_TRUE(notice->Child(1)->ActiveSelf());
    EXPECT_TRUE(notice->Find("vivoImage")->ActiveSelf());
    EXPECT_FALSE(notice->Find("hwImage")->ActiveSelf());
    UIComponent* screen = GameEntry::UI();
    EXPECT_FALSE(screen->text_protocol->Object().ActiveSelf());
    EXPECT_TRUE(screen->rt_content->Object().Find("vivopro")->ActiveSelf());
    // The generic text is hidden on this channel, yet its placeholders are filled all the same.
    const std::string generic = screen->text_protocol->text;
    EXPECT_EQ(generic.find("@Pararm"), std::string::npos);
    EXPECT_NE(generic.find("星河公司"), std::string::npos);
    EXPECT_NE(generic.find("800123"), std::string::npos);
    EXPECT_EQ(activity.Ids(), std::vector<int>{201});
}

TEST_F(FirstSceneTest, TheNoticesLinkOpensTheProtocolPageAndItsCloseButtonShutsIt) {
    te.Step();
    engine::SceneObject* protocol = Under("pag_Protocol");
    engine::SceneObject* link = Under("pag_Advise/Links/Protocol");
    ASSERT_NE(link, nullptr);
    // The click goes through the wiring authored in the scene file, so this fails if the link
    // loses its target there, even with the code unchanged.
    link->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(protocol->ActiveSelf());
    GameEntry::UI()->btn_close->Click();
    EXPECT_FALSE(protocol->ActiveSelf());
}

}  // namespace
}  // namespace KAV::test
