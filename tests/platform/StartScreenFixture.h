#pragma once

// The entry screen built in code with every page it drives, on code-built
// scenes: build index 0 is the entry object, build index 1 a marker object
// ("MainMenu") that shows when the main scene has loaded.

#include <memory>
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "ad_frame/ADMgr.h"
#include "ad_frame/AdParamScriptObject.h"
#include "engine/core/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "tests/support/ResourceRoots.h"

namespace KAV::test {

// The platform info the desktop side answers with.
inline std::string InfoOf(int channel, const std::string& serverType = "public_server") {
    return R"({"mServertype": ")" + serverType + R"(", "mChannel": )" + std::to_string(channel) +
           R"(, "mCompany": "星河公司", "mQQ": "800123"})";
}

// The ad parameter asset with these startup texts in its first set.
inline std::shared_ptr<ADFrame::AdParamScriptObject> StartTextsAsset(
    std::string company = "著作权人：测试工作室", std::string accession = "登记号：2026SR1",
    ADFrame::Age age = ADFrame::Age::Age_12, std::string ysCompany = "测试工作室") {
    auto asset = std::make_shared<ADFrame::AdParamScriptObject>();
    asset->adParams[0].startAllData.company = std::move(company);
    asset->adParams[0].startAllData.accession = std::move(accession);
    asset->adParams[0].startAllData.age = age;
    asset->adParams[0].startAllData.YSCompany = std::move(ysCompany);
    return asset;
}

class StartScreenTest : public PlatformTest {
protected:
    static constexpr const char* kOfficialImages[] = {"oppoImage", "vivoImage", "hwImage",
                                                      "ohayooImage", "xiaomiImage"};
    static constexpr const char* kProtocols[] = {"oppopro", "vivopro", "huaweipro", "ohayoopro",
                                                 "xiaomipro"};

    void SetUp() override {
        PlatformTest::SetUp();
        previousRoots_ = engine::Resources::Roots();
        // Only what a test ships is there to load.
        engine::Resources::Clear();
        engine::Resources::SetRoot("/nonexistent/kav-start-screen-test");
        engine::SceneManifest& manifest = te->Scenes().Manifest();
        manifest.Add({0, "Start", "", [this](engine::Engine&) {
                          buildScreen = [this](engine::SceneObject* canvas, UIComponent* screen) {
                              BuildScreen(canvas, screen);
                          };
                          BuildEntry(parts);
                          return true;
                      }});
        manifest.Add({1, "Main", "", [this](engine::Engine&) {
                          te.Create("MainMenu");
                          return true;
                      }});
    }
    void TearDown() override {
        kavtest::RestoreResourceRoots(previousRoots_);
        PlatformTest::TearDown();
    }

    // Starts the first scene with this platform info and runs its first frame
    // (the entry shows its screen before it).
    void Start(int channel, const std::string& serverType = "public_server") {
        activity.info = InfoOf(channel, serverType);
        ASSERT_TRUE(te->Scenes().LoadNow(0));
        te.Step();
    }

    // The platform answers `id` with `code`; dispatched in the next frame.
    void Reply(int id, int code) {
        Deliver(Answer(id, code));
        te.Step();
    }

    // The main scene's load has begun: the entry object is kept for it.
    bool MainSceneLoading() const { return entry && entry->SurvivesSceneSwitch(); }
    bool MainSceneLoaded() { return te->Scenes().IsLoaded(1); }

    // Steps `seconds` and says whether the main scene started loading at any
    // point of it.
    bool LoadsWithin(double seconds) {
        return te.StepUntil([this] { return MainSceneLoading(); }, seconds);
    }

    // The pages the entry screen drives, as the first scene authors them.
    void BuildScreen(engine::SceneObject* canvas, UIComponent* screen) {
        screen->startAllData = asset;
        notice->SetActive(true);  // the notice page is up from the start
        for (const char* variant : {"Generic", "VIVO", "HUAWEI"})
            te.Create(variant, notice)->SetActive(std::string(variant) == "Generic");
        for (const char* image : kOfficialImages)
            te.Create(image, notice)->SetActive(false);
        engine::SceneObject* credits = te.Create("company", notice);
        credits->AddComponent<engine::Text>()->text = "著作权人：";
        te.Create("accession", credits)->AddComponent<engine::Text>()->text = "登记号：";
        screen->adviseComp = credits;
        engine::SceneObject* badges = te.Create("Age", notice);
        for (const char* badge : {"8", "12", "16"})
            te.Create(badge, badges);
        screen->age = badges;

        protocol = te.Create("pag_Protocol", canvas);
        engine::SceneObject* bar = te.Create("pag_btn", protocol);
        screen->pag_btn = bar;
        screen->btn_ok = te.Create("btn_ok", bar)->AddComponent<engine::Button>();
        screen->btn_no = te.Create("btn_no", bar)->AddComponent<engine::Button>();
        engine::SceneObject* close = te.Create("btn_close", protocol);
        close->SetActive(false);
        screen->btn_close = close->AddComponent<engine::Button>();
        engine::SceneObject* mask = te.Create("rt_mask", protocol);
        auto* maskRect = mask->AddComponent<engine::UIRect>();
        maskRect->anchorMin = {0, 0};
        maskRect->anchorMax = {1, 1};
        maskRect->sizeDelta = {-40, -120};
        maskRect->anchoredPosition = {0, 50};
        screen->rt_mask = maskRect;
        engine::SceneObject* content = te.Create("rt_content", mask);
        screen->rt_content = content->AddComponent<engine::UIRect>();
        engine::SceneObject* generic = te.Create("text_protocol", content);
        screen->text_protocol = generic->AddComponent<engine::Text>();
        screen->text_protocol->text = "本协议由@Pararm1提供。客服：@Pararm2。@Pararm1保留解释权。";
        for (const char* text : kProtocols)
            te.Create(text, content)->SetActive(false);
        protocol->SetActive(true);

        login = te.Create("pag_hwlogin", canvas);
        // The buttons sit in the page's card, not on the page itself.
        engine::SceneObject* card = te.Create("Card", login);
        enter = te.Create("BtnEnter", card)->AddComponent<engine::Button>();
        exit = te.Create("BtnExit", card)->AddComponent<engine::Button>();
        login->SetActive(false);
        screen->pag_hwlogin = login;
        screen->pag_Protocol = protocol;
    }

    EntryParts parts;  // of the entry object the first scene builds
    std::shared_ptr<ADFrame::AdParamScriptObject> asset = StartTextsAsset();
    engine::SceneObject* protocol = nullptr;
    engine::SceneObject* login = nullptr;
    engine::Button* enter = nullptr;
    engine::Button* exit = nullptr;

private:
    std::vector<std::string> previousRoots_;
};

}  // namespace KAV::test
