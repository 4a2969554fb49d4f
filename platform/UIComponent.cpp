#include "platform/UIComponent.h"

#include <string_view>

#include <fmt/format.h>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/prefs/PrefsStore.h"
#include "platform/GameEntry.h"
#include "platform/PlatformMessage.h"
#include "platform/SceneComponent.h"
#include "platform/StartTexts.h"

namespace KAV {

using engine::Log;

namespace {

// Sent by the OPPO, VIVO and HUAWEI branches through their Common calls; the Ohayoo and XiaoMi
// branches do not request it.
constexpr int kSplashAd = ChannelComponent::EVENT_ADKAIPING;
constexpr const char* kGameIn = "gameIn";

void SetShown(engine::SceneObject* object, bool shown) {
    StartTexts::Show(object, shown);
}

// Switches the whole object the component sits on, not just the component. Pages are passed with
// Get() so that they pick the overload above; a Ref to a SceneObject would land in this template,
// which expects a component with Object().
template <class T>
void SetShown(const engine::Ref<T>& component, bool shown) {
    if (component)
        component->Object().SetActive(shown);
}

// The official image (under the notice page) and the protocol text (under
// the protocol content) of a channel; empty for a channel without them.
struct OfficialNames {
    // Both views point at string literals, which live as long as the program, so the struct can be
    // returned by value without owning text.
    std::string_view image;
    std::string_view protocol;
};

OfficialNames OfficialOf(int channel) {
    switch (channel) {
        case PlatformMessage::PLATFORM_OPPO:
            return {"oppoImage", "oppopro"};
        case PlatformMessage::PLATFORM_VIVO:
            return {"vivoImage", "vivopro"};
        case PlatformMessage::PLATFORM_HUAWEI:
            return {"hwImage", "huaweipro"};
        case PlatformMessage::PLATFORM_Ohayoo:
            return {"ohayooImage", "ohayoopro"};
        case PlatformMessage::PLATFORM_XiaoMi:
            return {"xiaomiImage", "xiaomipro"};
        default:
            return {};
    }
}

// The channel component the chain needs; a warning when the entry has none.
template <class T>
T* Needed(T* component, std::string_view name) {
    // The null is still returned after the warning, so callers have to test the result before
    // using it.
    if (!component)
        Log::Warning("UIComponent: no " + std::string(name) +
                     " on the entry object; the start chain stops here");
    return component;
}

}  // namespace

void UIComponent::OnCreate() {
    // When no texts can be had, the three fields keep the values they already hold and OnShow
    // works with those.
    const ADFrame::StartAllData* texts = StartTexts::Load(startAllData);
    if (!texts)
        return;
    versionNum = texts->accession;
    comp = texts->company;
    ageIndex = texts->age;
}

void UIComponent::OnShow() {
    ReportMissingReferences();
    ShowCopyright();
    ShowAgeBadge();
    // Stored ahead of the server check, so a start against the development server records it too.
    GetEngine().Prefs().SetInt(kAgreeKey, 1);
    // This early return also leaves out the channel variant, the placeholder texts and the close
    // button's listener, none of which is needed while the protocol page stays hidden.
    if (PlatformMessage::mServertype == PlatformMessage::SERVER_DEV) {
        SetShown(pag_Protocol.Get(), false);
        ScheduleGameIn();
        return;
    }
    ShowChannelVariant();
    FillProtocolPlaceholders();
    // The listener holds a Ref instead of `this`, so a click that comes after this component is
    // gone finds null and does nothing.
    if (btn_close)
        btn_close->onClick.AddListener([self = engine::Ref<UIComponent>(this)] {
            if (UIComponent* ui = self.Get())
                ui->OnClickBtnClose();
        });
    // Consent is recorded ("IsAgree" was written above): the protocol page
    // is for reading only, closed by its close button.
    SetShown(pag_Protocol.Get(), false);
    SetShown(pag_btn.Get(), false);
    SetShown(btn_close, true);
    if (rt_mask)
        rt_mask->SetOffsetMin({20.0f, 10.0f});
    StartChain();
    initoffcial();
}

void UIComponent::ShowCopyright() {
    if (!adviseComp)
        return;
    if (comp.empty()) {
        adviseComp->SetActive(false);
        return;
    }
    if (auto* line = adviseComp->GetComponent<engine::Text>())
        line->text = comp;
    // Whatever adviseNUM referred to before is replaced by the first child.
    adviseNUM = adviseComp->Child(0);
    if (adviseNUM)
        if (auto* number = adviseNUM->GetComponent<engine::Text>())
            number->text = versionNum;
}

void UIComponent::ShowAgeBadge() {
    if (!age)
        return;
    // The enum value is used directly as a child index, so the badges must stand in the order of
    // the Age values. With three badges, value 1 shows the second and hides the first and third; a
    // value past the last badge hides them all.
    const std::size_t shown = static_cast<std::size_t>(ageIndex);
    for (std::size_t i = 0; i < age->ChildCount(); ++i)
        age->Child(i)->SetActive(i == shown);
}

void UIComponent::ShowChannelVariant() {
    if (!pag_Advise)
        return;
    // The variants are found by position: child 0 is the general one, 1 is VIVO's and 2 is
    // HUAWEI's. Reordering the first children of the notice page would show the wrong variant.
    // Other channels leave the three as they were authored.
    const int channel = PlatformMessage::mChannel;
    if (channel == PlatformMessage::PLATFORM_VIVO) {
        SetShown(pag_Advise->Child(0), false);
        SetShown(pag_Advise->Child(1), true);
    } else if (channel == PlatformMessage::PLATFORM_HUAWEI) {
        SetShown(pag_Advise->Child(0), false);
        SetShown(pag_Advise->Child(2), true);
        // Only the HUAWEI chain has a login that can fail, so the retry page is wired for that
        // channel alone.
        WireLoginRetryPage();
    }
}

void UIComponent::WireLoginRetryPage() {
    if (!pag_hwlogin)
        return;
    const engine::Ref<UIComponent> self(this);
    // The buttons may sit anywhere on the page (in its card, say).
    if (engine::SceneObject* exit = StartTexts::FindBelow(pag_hwlogin.Get(), "BtnExit"))
        if (auto* button = exit->GetComponent<engine::Button>())
            button->onClick.AddListener([self] {
                if (UIComponent* ui = self.Get())
                    ui->OnClickBtnNO();
            });
    if (engine::SceneObject* enter = StartTexts::FindBelow(pag_hwlogin.Get(), "BtnEnter"))
        if (auto* button = enter->GetComponent<engine::Button>())
            button->onClick.AddListener([self] {
                if (UIComponent* ui = self.Get())
                    ui->RetryLogin();
            });
}

void UIComponent::RetryLogin() {
    // Hidden before the request goes out, because the login callback shows the page again on
    // failure. Hiding it afterwards could cover up an answer that arrives during the call.
    SetShown(pag_hwlogin.Get(), false);
    if (HUAWEISDKComponent* huawei = Needed(GameEntry::HUAWEISDK(), "HUAWEISDK"))
        huawei->HUAWEILogin(std::nullopt, Link(&UIComponent::PlatformHWloginCallBack));
}

void UIComponent::FillProtocolPlaceholders() {
    if (!text_protocol)
        return;
    // The text is edited in place, so the placeholders are gone after this pass, and a later
    // change of mCompany or mQQ does not reach the page.
    StartTexts::ReplaceAll(text_protocol->text, "@Pararm1", PlatformMessage::mCompany);
    StartTexts::ReplaceAll(text_protocol->text, "@Pararm2", PlatformMessage::mQQ);
}

void UIComponent::StartChain() {
    // The same callback serves all channels; it looks at mChannel to find out whose answer it got.
    // When the channel's component is missing, no request is sent and therefore no callback will
    // continue the chain.
    const ResultCallback done = Link(&UIComponent::PlatformADinitCallBack);
    switch (PlatformMessage::mChannel) {
        case PlatformMessage::PLATFORM_OPPO:
            if (auto* c = Needed(GameEntry::OPPOSDK(), "OPPOSDK"))
                c->OPPOADInit(std::nullopt, done);
            return;
        case PlatformMessage::PLATFORM_VIVO:
            if (auto* c = Needed(GameEntry::VIVOSDK(), "VIVOSDK"))
                c->VIVOADInit(std::nullopt, done);
            return;
        case PlatformMessage::PLATFORM_HUAWEI:
            if (auto* c = Needed(GameEntry::HUAWEISDK(), "HUAWEISDK"))
                c->HUAWEIADInit(std::nullopt, done);
            return;
        case PlatformMessage::PLATFORM_Ohayoo:
            if (auto* c = Needed(GameEntry::OhayooSDK(), "OhayooSDK"))
                c->OhayooADInit(std::nullopt, done);
            return;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* c = Needed(GameEntry::XiaoMiSDK(), "XiaoMiSDK"))
                c->XiaoMiADInit(std::nullopt, done);
            return;
        default:
            // No channel, or HONOR: there is no start chain to wait for, and
            // the entry screen would otherwise stay for good.
            Log::Info("UIComponent: channel " + std::to_string(PlatformMessage::mChannel) +
                      fmt::format(" has no start chain; the main scene loads in {:g} s", delay));
            ScheduleGameIn();
            return;
    }
}

void UIComponent::PlatformADinitCallBack(int code) {
    Log::Info("安卓传来信息 广告 : " + std::to_string(code));
    if (code != kSuccess)
        return;
    const ResultCallback done = Link(&UIComponent::PlatformGameCenterinitCallBack);
    switch (PlatformMessage::mChannel) {
        case PlatformMessage::PLATFORM_OPPO:
            if (auto* c = Needed(GameEntry::OPPOSDK(), "OPPOSDK")) {
                // The splash ad request takes no callback. Game-center initialisation is requested
                // right behind it, so the chain does not depend on what becomes of the ad.
                c->OPPOCommon(kSplashAd);
                c->OPPOGameCenterInit(std::nullopt, done);
            }
            return;
        case PlatformMessage::PLATFORM_VIVO:
            if (auto* c = Needed(GameEntry::VIVOSDK(), "VIVOSDK")) {
                c->VIVOCommon(kSplashAd);
                c->VIVOGameCenterInit(std::nullopt, done);
            }
            return;
        case PlatformMessage::PLATFORM_HUAWEI:
            // No splash ad here: on HUAWEI it is requested after a successful login, in
            // PlatformHWloginCallBack.
            if (auto* c = Needed(GameEntry::HUAWEISDK(), "HUAWEISDK"))
                c->HUAWEIGameCenterInit(std::nullopt, done);
            return;
        case PlatformMessage::PLATFORM_Ohayoo:
            if (auto* c = Needed(GameEntry::OhayooSDK(), "OhayooSDK"))
                c->OhayooGameCenterInit(std::nullopt, done);
            return;
        case PlatformMessage::PLATFORM_XiaoMi:
            if (auto* c = Needed(GameEntry::XiaoMiSDK(), "XiaoMiSDK"))
                c->XiaoMiGameCenterInit(std::nullopt, done);
            return;
        // StartChain sends no request for these channels, so there is no next link to start.
        default:
            return;
    }
}

void UIComponent::PlatformGameCenterinitCallBack(int code) {
    Log::Info("安卓传来信息 游戏中心 : " + std::to_string(code));
    if (code != kSuccess)
        return;
    // HUAWEI has one more link. The return keeps the main scene from being scheduled before the
    // login has been answered.
    if (PlatformMessage::mChannel == PlatformMessage::PLATFORM_HUAWEI) {
        if (auto* huawei = Needed(GameEntry::HUAWEISDK(), "HUAWEISDK"))
            huawei->HUAWEILogin(std::nullopt, Link(&UIComponent::PlatformHWloginCallBack));
        return;
    }
    ScheduleGameIn();
}

void UIComponent::PlatformHWloginCallBack(int code) {
    if (code != kSuccess) {
        // The chain pauses here rather than ending: the retry button logs in with this same
        // callback, so a later success continues below, and another failure shows the page again.
        SetShown(pag_hwlogin.Get(), true);
        return;
    }
    // A missing component costs only the splash ad at this point; the main scene is scheduled
    // either way.
    if (auto* huawei = Needed(GameEntry::HUAWEISDK(), "HUAWEISDK"))
        huawei->HUAWEICommon(kSplashAd);
    ScheduleGameIn();
}

void UIComponent::ScheduleGameIn() {
    // The delay runs from this call, not from the start of the screen: with a delay of 3 and the
    // last answer 5 s after the start, loading begins at about 8 s.
    Invoke(kGameIn, delay, [this] { gameIn(); });
}

void UIComponent::gameIn() {
    if (SceneComponent* scene = GameEntry::Scene())
        scene->LoadSceneAsync(1);
    else
        Log::Error(
            "UIComponent: no scene loader (SceneMgr) on the entry object; the main scene "
            "cannot load");
}

void UIComponent::initoffcial() {
    const OfficialNames names = OfficialOf(PlatformMessage::mChannel);
    // Testing the image name is enough, because OfficialOf gives either both names or neither.
    if (names.image.empty())
        return;
    // The channel's own protocol object takes the place of the general text, so the filled-in
    // placeholders are seen only on channels without official names.
    SetShown(text_protocol, false);
    // FindBelow also finds inactive objects, so the image may be authored hidden. A name that is
    // not there gives null, which SetShown skips.
    if (pag_Advise)
        SetShown(StartTexts::FindBelow(pag_Advise.Get(), names.image), true);
    if (rt_content)
        SetShown(StartTexts::FindBelow(&rt_content->Object(), names.protocol), true);
}

void UIComponent::OnClickBtnClose() {
    SetShown(pag_Protocol.Get(), false);
    // Moves the content back to its origin, so the scroll position is not carried over to the next
    // opening.
    if (rt_content)
        rt_content->anchoredPosition = {0.0f, 0.0f};
}

// Reached from "BtnExit" on the login retry page, and by its registered name.
void UIComponent::OnClickBtnNO() {
    GetEngine().RequestQuit(0);
}

void UIComponent::ReportMissingReferences() const {
    // Gathers the names into a single warning: with btn_close and age unset the list reads
    // "btn_close, age". The fields mysdk, btn_ok and btn_no are not checked because no method here
    // uses them, and adviseNUM is left out because ShowCopyright fills it.
    std::string missing;
    const auto check = [&missing](bool set, std::string_view name) {
        if (!set)
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    check(static_cast<bool>(pag_Advise), "pag_Advise");
    check(static_cast<bool>(pag_Protocol), "pag_Protocol");
    check(static_cast<bool>(pag_hwlogin), "pag_hwlogin");
    check(static_cast<bool>(btn_close), "btn_close");
    check(static_cast<bool>(pag_btn), "pag_btn");
    check(static_cast<bool>(rt_mask), "rt_mask");
    check(static_cast<bool>(rt_content), "rt_content");
    check(static_cast<bool>(text_protocol), "text_protocol");
    check(static_cast<bool>(adviseComp), "adviseComp");
    check(static_cast<bool>(age), "age");
    if (!missing.empty())
        Log::Warning("UIComponent: not set: " + missing + "; what they show is skipped");
}

ResultCallback UIComponent::Link(void (UIComponent::*handler)(int)) {
    // Binds the handler to a Ref, so a platform answer that arrives after this screen is gone is
    // dropped. Linked to PlatformADinitCallBack and called with 1, it runs that method with code 1
    // on the live component.
    return [self = engine::Ref<UIComponent>(this), handler](int code) {
        if (UIComponent* ui = self.Get())
            (ui->*handler)(code);
    };
}

// The registered names are plain strings, independent of the C++ identifiers: renaming a member
// does not rename its entry here.
KAV_REGISTER(UIComponent, "UIComponent",
             .Field("startAllData", &UIComponent::startAllData)
                 .Field("mysdk", &UIComponent::mysdk)
                 .Field("pag_Advise", &UIComponent::pag_Advise)
                 .Field("pag_Protocol", &UIComponent::pag_Protocol)
                 .Field("pag_hwlogin", &UIComponent::pag_hwlogin)
                 .Field("btn_close", &UIComponent::btn_close)
                 .Field("btn_ok", &UIComponent::btn_ok)
                 .Field("btn_no", &UIComponent::btn_no)
                 .Field("pag_btn", &UIComponent::pag_btn)
                 .Field("rt_mask", &UIComponent::rt_mask)
                 .Field("rt_content", &UIComponent::rt_content)
                 .Field("text_protocol", &UIComponent::text_protocol)
                 .Field("comp", &UIComponent::comp)
                 .Field("versionNum", &UIComponent::versionNum)
                 .Field("adviseComp", &UIComponent::adviseComp)
                 .Field("adviseNUM", &UIComponent::adviseNUM)
                 .Field("ageIndex", &UIComponent::ageIndex)
                 .Field("age", &UIComponent::age)
                 .Field("delay", &UIComponent::delay)
                 .Operation("gameIn", &UIComponent::gameIn)
                 .Operation("OnClickBtnClose", &UIComponent::OnClickBtnClose)
                 .Operation("OnClickBtnNO", &UIComponent::OnClickBtnNO));

}  // namespace KAV
