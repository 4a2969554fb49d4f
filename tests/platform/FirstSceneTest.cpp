#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "engine/data/DataLayer.h"
#include "engine/data/SceneManifestFile.h"
#include "engine/scene/SceneManager.h"

namespace KAV::test {
namespace {

// The first scene as authored in the game's assets folder.
class FirstSceneTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        engine::DataLayer::Install(te.GetEngine());
        const std::string assets = KAV_TEST_ASSETS_DIR;
        ASSERT_TRUE(engine::SceneManifestFile::Load(assets + "/scenes.json", assets,
                                                    te->Scenes().Manifest()));
        ASSERT_TRUE(te->Scenes().LoadNow(0));
    }
};

TEST_F(FirstSceneTest, BuildIndexZeroHoldsTheEntryObjectWithItsNineChildrenInOrder) {
    engine::SceneObject* entryObject = te->Find("GameEntry");
    ASSERT_NE(entryObject, nullptr);
    EXPECT_NE(entryObject->GetComponent<GameEntry>(), nullptr);
    std::vector<std::string> names;
    for (const engine::SceneObject* child : entryObject->Children())
        names.push_back(child->Name());
    EXPECT_EQ(names, kEntryChildren);
}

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

TEST_F(FirstSceneTest, TheEmptyEntryScreenIsLoggedAsAWarningAndSkipped) {
    EXPECT_EQ(GameEntry::UI(), nullptr);
    EXPECT_TRUE(te.Log().Has(
        "GameEntry: no UIComponent on the child \"Canvas\"; its registry entry stays empty"));
    te.Step();
    EXPECT_TRUE(te.Log().Has("GameEntry: no entry screen (UI); skipped"));
    EXPECT_EQ(PlatformMessage::mChannel, 3) << "the platform info is still read";
}

}  // namespace
}  // namespace KAV::test
