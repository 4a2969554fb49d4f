#pragma once

#include <memory>
#include <string>

#include "ad_frame/AdParamScriptObject.h"
#include "ad_frame/Age.h"
#include "common/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace KAV {

// The entry screen on the entry object's "Canvas": the notice page (health
// notice, copyright and registration lines, age badge, the channel's
// official image), the protocol page, the HUAWEI login retry page, and the
// channel start chain that ends by loading the main scene.
//
// The chain: ad SDK initialisation -> (OPPO, VIVO: splash ad) -> game-center
// initialisation -> (HUAWEI: login -> splash ad) -> the main scene after
// `delay` seconds. Each link waits for the platform's answer; any code but 1
// halts the chain where it is, except a failed HUAWEI login, which shows the
// retry page. A development server skips the chain, and so do the channels
// without one (none, HONOR): the main scene loads after `delay`.
class UIComponent : public engine::Component {
public:
    std::shared_ptr<ADFrame::AdParamScriptObject> startAllData;  // loaded when unassigned
    engine::Ref<engine::SceneObject> mysdk;                      // root of the entry object
    engine::Ref<engine::SceneObject> pag_Advise;    // notice page: variants 0, 1, 2 and images
    engine::Ref<engine::SceneObject> pag_Protocol;  // protocol page
    engine::Ref<engine::SceneObject> pag_hwlogin;   // HUAWEI login retry page
    engine::Ref<engine::Button> btn_close;          // closes the protocol page
    engine::Ref<engine::Button> btn_ok;             // agree / refuse: not wired here
    engine::Ref<engine::Button> btn_no;
    engine::Ref<engine::SceneObject> pag_btn;     // the agree / refuse bar
    engine::Ref<engine::UIRect> rt_mask;          // window of the protocol text
    engine::Ref<engine::UIRect> rt_content;       // scrolling protocol content
    engine::Ref<engine::Text> text_protocol;      // with "@Pararm1" and "@Pararm2"
    std::string comp;                             // copyright line
    std::string versionNum;                       // registration line
    engine::Ref<engine::SceneObject> adviseComp;  // shows comp; its first child versionNum
    engine::Ref<engine::SceneObject> adviseNUM;   // set when shown
    ADFrame::Age ageIndex = ADFrame::Age::Age_12;
    engine::Ref<engine::SceneObject> age;  // one badge per Age value, in order
    float delay = 3.0f;                    // seconds before the main scene loads

    static constexpr const char* kAgreeKey = "IsAgree";
    static constexpr int kSuccess = 1;

    void OnCreate() override;

    // Called once by GameEntry before the first frame.
    void OnShow();

    // The links of the start chain: the platform's answers.
    void PlatformADinitCallBack(int code);
    void PlatformGameCenterinitCallBack(int code);
    void PlatformHWloginCallBack(int code);
    // Loads the main scene (build index 1) behind the notice page.
    void gameIn();

    void OnClickBtnClose();
    void OnClickBtnNO();

private:
    void ShowCopyright();
    void ShowAgeBadge();
    void ShowChannelVariant();
    void WireLoginRetryPage();
    void FillProtocolPlaceholders();
    void StartChain();
    void initoffcial();
    void ScheduleGameIn();
    // The HUAWEI retry page's "BtnEnter": hide the page and log in again.
    void RetryLogin();
    void ReportMissingReferences() const;
    // A result callback that reaches this screen while it exists.
    ResultCallback Link(void (UIComponent::*handler)(int));
};

}  // namespace KAV
