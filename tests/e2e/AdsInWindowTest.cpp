// The ads in the desktop window: a banner strip and a native card that the
// game asks for through the ad frame, and a rewarded video watched to its
// end, with kav-dev-services answering the outside services on 127.0.0.1.

#include <gtest/gtest.h>

#include "tests/support/MissingDependency.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "DevServicesProcess.h"
#include "GameRun.h"
#include "Picture.h"

namespace KAV::E2E {
namespace {

// The shipped assets with a first scene that also carries the ad loop
// starters and three buttons: a banner, a result-screen native, and a
// video that unlocks a label. The video button appears only when "Show" is
// clicked, so it is wired once the player's place is known.
std::filesystem::path AssetsWithAds(const std::filesystem::path& root) {
    const std::filesystem::path assets = root / "assets";
    std::filesystem::copy(KAV_TEST_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    const auto scene = assets / "Scenes" / "Start.json";
    nlohmann::json doc = nlohmann::json::parse(ReadWhole(scene));
    // Without the entry screen: no notice, no privacy window and no hand-over
    // to the menu, so the first scene stays for what the test places in it.
    for (auto& object : doc["objects"])
        if (object.value("name", "") == "GameEntry")
            for (auto& child : object["children"])
                if (child.value("name", "") == "Canvas")
                    child = {{"name", "Canvas"}};
    const auto rect = [](double x, double y) {
        return nlohmann::json{{"type", "UIRect"},
                              {"fields",
                               {{"anchorMin", {0.5, 0.5}},
                                {"anchorMax", {0.5, 0.5}},
                                {"pivot", {0.5, 0.5}},
                                {"anchoredPosition", {x, y}},
                                {"sizeDelta", {300, 100}}}}};
    };
    const auto button = [&](const std::string& name, double x, nlohmann::json extra,
                            nlohmann::json onClick = nlohmann::json::array()) {
        nlohmann::json o{{"name", name},
                         {"components",
                          {rect(x, 300),
                           {{"type", "Image"}, {"fields", {{"color", "#4060a0"}}}},
                           {{"type", "Button"}, {"fields", {{"onClick", onClick}}}}}}};
        if (!extra.is_null())
            o["components"].push_back(extra);
        return o;
    };
    nlohmann::json canvas{
        {"name", "Canvas"},
        {"components", {{{"type", "Canvas"}, {"fields", {{"sortOrder", 0}}}}}},
        {"children",
         {button("BannerBtn", -500, {{"type", "BannerAdBtn"}}),
          button("NativeBtn", -150,
                 {{"type", "NativeAdBtn"}, {"fields", {{"nativeType", "Result"}}}}),
          button("Show", 200, nullptr,
                 {{{"target", "AdTest/Canvas/VideoBtn"},
                   {"operation", "SetActive"},
                   {"argument", true}}}),
          {{"name", "VideoBtn"},
           {"active", false},
           {"components",
            {rect(550, 300),
             {{"type", "Image"}, {"fields", {{"color", "#a04040"}}}},
             {{"type", "Button"}, {"fields", {{"onClick", nlohmann::json::array()}}}},
             {{"type", "RewardAdBtn"},
              {"fields",
               {{"rewardEvent",
                 {{{"target", "AdTest/Canvas/Rewarded"},
                   {"operation", "SetActive"},
                   {"argument", true}}}}}}}}}},
          {{"name", "Rewarded"},
           {"active", false},
           {"components",
            {rect(0, 0),
             {{"type", "Text"},
              {"fields", {{"text", "奖励已领取"}, {"fontSize", 60}, {"color", "#ffffff"}}}}}}}}}};
    doc["objects"].push_back(
        {{"name", "AdTest"},
         {"components", {{{"type", "LoopBannerStarter"}}, {{"type", "LoopNativeStarter"}}}},
         {"children", {canvas}}});
    std::ofstream(scene) << doc.dump(2);
    return assets;
}

TEST(AdsInWindow, ABannerANativeAndAVideoWatchedToItsEnd) {
    KAV_REQUIRE_DISPLAY();
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    DevServicesProcess services({"--place", "浙江省温州市 电信"});
    ASSERT_FALSE(services.Address().empty()) << "kav-dev-services did not start";
    const auto assets = AssetsWithAds(folder.WorkDir().parent_path());
    const GameRun run = folder.Run(
        {"--assets", assets.string(), "--ip-location-url", services.Address(), "--switch-url",
         services.Address() + "/switch", "--script", ScriptPath("ads_in_window.txt")},
        WindowedEnvironment());
    services.Stop();
    ASSERT_FALSE(run.OutHas("skipped: no window")) << "no window could be opened:\n" << run.Both();
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    // Offline at the first frame: the place is not known yet, so the loops'
    // first banner and native are blocked; the buttons ask once it is.
    EXPECT_TRUE(run.OutHas("广告初始化失败")) << run.Both();
    EXPECT_TRUE(run.OutHas("desktop platform: banner 203 on show")) << run.Both();
    EXPECT_TRUE(run.OutHas("desktop platform: native 210 (Result) on show")) << run.Both();
    EXPECT_TRUE(run.OutHas("rewarded video 205 watched to its end")) << run.Both();
    EXPECT_EQ(run.OutCount("激励视频"), 1) << run.Both();
    const std::string requests = services.StopAndRead();
    EXPECT_NE(requests.find("GET /getIp -> 200"), std::string::npos) << requests;
    EXPECT_NE(requests.find("GET /switch -> 200"), std::string::npos) << requests;

    const Picture ads((folder.WorkDir() / "ads.png").string());
    ASSERT_TRUE(ads.Ok());
    // The banner strip along the bottom, the native card in the middle.
    EXPECT_TRUE(Near(ads.AtScreen(1000, 1070), Rgba{247, 242, 224, 255}))
        << ads.AtScreen(1000, 1070);
    EXPECT_TRUE(Near(ads.AtScreen(960, 340), Rgba{250, 250, 247, 255})) << ads.AtScreen(960, 340);
    const Picture video((folder.WorkDir() / "video.png").string());
    ASSERT_TRUE(video.Ok());
    EXPECT_FALSE(Near(video.AtScreen(960, 340), Rgba{250, 250, 247, 255}))
        << "the native was closed before the video";
    const Picture rewarded((folder.WorkDir() / "rewarded.png").string());
    ASSERT_TRUE(rewarded.Ok());
}

TEST(AdsInWindow, TheMainSceneStartsTheLoopsWithItsAssignedConfiguration) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    DevServicesProcess services({"--place", "浙江省温州市 电信"});
    ASSERT_FALSE(services.Address().empty()) << "kav-dev-services did not start";
    const GameRun run = folder.Run(
        {"--headless", "--scene", "1", "--seconds", "31", "--ip-location-url", services.Address()});
    services.Stop();
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_TRUE(run.OutHas("获取广告参数，当前广告参数为：VIVO 安卓包，当前平台为：VivoApk"))
        << run.Both();
    EXPECT_FALSE(run.ErrHas("广告参数为空")) << "the scene assigns the asset";
    // The loops' first round meets a place not yet known; the second, at
    // 30 s, is let through (no channel on this run, so nothing is sent).
    // The menu asks once more of its own, 1 s after its first frame.
    EXPECT_EQ(run.OutCount("KAV_AD_Frame Other Native "), 3) << run.Both();
    EXPECT_TRUE(run.OutHas("Admanager showBannerAD")) << run.Both();
    EXPECT_NE(services.StopAndRead().find("GET /getIp -> 200"), std::string::npos);
}

}  // namespace
}  // namespace KAV::E2E
