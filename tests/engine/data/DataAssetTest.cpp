/*
 * Checks loading typed data assets from JSON files in a temporary Resources folder. Each test
 * writes its files first, then asks Resources for them by path without the ".json" ending and
 * looks at the object it gets, or at null when there is none.
 */
#include <gtest/gtest.h>

#include "DataFilesFixture.h"
#include "DataTestTypes.h"

namespace engine::datatest {
namespace {

using DataAssetTest = DataFilesFixture;

TEST_F(DataAssetTest, ADataAssetLoadsByItsChineseResourceName) {
    WriteResource("广告参数SO.json", R"({
        "type": "TestSettings",
        "fields": {
            "version": 2,
            "title": "广告",
            "mood": "生气",
            "rewards": [{"item": "钻石", "count": 3, "bonus": [1]}],
            "fallback": "Defaults/默认参数"
        }})");
    // Must be on disk before the load below, which also follows the `fallback` path to this asset.
    WriteResource("Defaults/默认参数.json",
                  R"({"type": "TestSettings", "fields": {"version": 1}})");

    const auto settings = Resources::Load<Settings>("广告参数SO");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->ResourcePath(), "广告参数SO");
    EXPECT_EQ(settings->version, 2);
    EXPECT_EQ(settings->title, "广告");
    EXPECT_EQ(settings->mood, Mood::Angry);
    ASSERT_EQ(settings->rewards.size(), 1u);
    EXPECT_EQ(settings->rewards[0].item, "钻石");
    ASSERT_NE(settings->fallback, nullptr);
    EXPECT_EQ(settings->fallback->version, 1);
    // Compares pointers, not contents: the reference and a direct load must give the same shared
    // object.
    EXPECT_EQ(settings->fallback, Resources::Load<Settings>("Defaults/默认参数"));
    EXPECT_EQ(Resources::Load<Settings>("广告参数SO"), settings) << "kept after the first load";
}

TEST_F(DataAssetTest, FieldsLeftOutKeepTheirDefaults) {
    WriteResource("Empty.json", R"({"type": "TestSettings"})");
    const auto settings = Resources::Load<Settings>("Empty");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->version, 0);
    EXPECT_EQ(settings->mood, Mood::Calm);
    EXPECT_TRUE(settings->rewards.empty());
}

TEST_F(DataAssetTest, AMissingDataAssetIsNoneAndNoCrash) {
    EXPECT_EQ(Resources::Load<Settings>("Nothing/Here"), nullptr);
    // A path that climbs out of the root gives null, just as an unknown name does.
    EXPECT_EQ(Resources::Load<Settings>("../escape"), nullptr);
}

}  // namespace
}  // namespace engine::datatest
