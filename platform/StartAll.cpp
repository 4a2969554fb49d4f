/*
 * Runs the start panel: the notice first, then the main scene or the privacy page. OnStart finds
 * the parts before the badge, button and text steps, which use the references found. A stored
 * consent leads from the notice to finish(); without one YSshow() puts up the privacy page, whose
 * agree button records the consent and calls finish(). With InAdvise off the panel hides at once
 * and finish() loads no scene.
 */
#include "platform/StartAll.h"

#include <optional>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "platform/ChannelMessages.h"
#include "platform/PrivacyBtn.h"
#include "platform/StartTexts.h"

namespace KAV {

using engine::Log;

namespace {

// A build index, for the integer form of LoadAsync.
constexpr int kMainScene = 1;

// Parts may sit at any depth of their page (in a card, a row).
engine::SceneObject* Under(const engine::Ref<engine::SceneObject>& parent, std::string_view name) {
    return StartTexts::FindBelow(parent.Get(), name);
}

engine::Button* ButtonOf(engine::SceneObject* object) {
    return object ? object->GetComponent<engine::Button>() : nullptr;
}

}  // namespace

void StartAll::OnCreate() {
    const ADFrame::StartAllData* texts = StartTexts::Load(startAllData);
    // Without loaded texts the four fields keep the values they already had.
    if (!texts)
        return;
    YSCompany = texts->YSCompany;
    company = texts->company;
    accession = texts->accession;
    age = texts->age;
}

void StartAll::OnStart() {
    if (!StartAllPanel)
        return;
    FindParts();
    ShowAgeBadge();
    WireButtons();
    FillTexts();
    StartNotice();
}

void StartAll::FindParts() {
    advise = StartAllPanel->Find("advise");
    YS = StartAllPanel->Find("YS");
    ysok = ButtonOf(Under(YS, "ysok"));
    ysno = ButtonOf(Under(YS, "ysno"));
    ysknow = ButtonOf(Under(YS, "ysknow"));
    ageP = Under(advise, "age");
    if (!advise || !YS)
        Log::Warning("StartAll: the panel lacks \"advise\" or \"YS\"; what they show is skipped");
}

void StartAll::ShowAgeBadge() {
    if (!ageP)
        return;
    // An age other than 16 or 12 falls back to the 8 badge. The loop then sets every badge on or
    // off: for Age_12, "12" shows while "8" and "16" hide.
    std::string_view shown = "8";
    if (age == ADFrame::Age::Age_16)
        shown = "16";
    else if (age == ADFrame::Age::Age_12)
        shown = "12";
    for (std::string_view badge : {"8", "12", "16"})
        StartTexts::Show(StartTexts::FindBelow(ageP.Get(), badge), badge == shown);
}

void StartAll::WireButtons() {
    const engine::Ref<StartAll> self(this);
    if (ysok)
        ysok->onClick.AddListener([self] {
            if (StartAll* s = self.Get()) {
                s->RecordConsent();
                StartTexts::Show(s->StartAllPanel.Get(), false);
                s->finish();
            }
        });
    // Refusing does nothing: the privacy page stays until the player agrees.
    if (ysknow)
        ysknow->onClick.AddListener([self] {
            if (StartAll* s = self.Get()) {
                // Acknowledging counts as consent like agreeing, but only closes the panel:
                // finish() is not called, so no scene loads.
                s->RecordConsent();
                StartTexts::Show(s->StartAllPanel.Get(), false);
            }
        });
}

void StartAll::FillTexts() {
    // The text is reached by position, two first children below "Scroll View"; if a step is
    // missing, the placeholder stays.
    if (engine::SceneObject* scroll = YS ? YS->Find("Scroll View") : nullptr)
        if (engine::SceneObject* view = scroll->Child(0))
            if (engine::SceneObject* body = view->Child(0))
                if (auto* text = body->GetComponent<engine::Text>())
                    StartTexts::ReplaceAll(text->text, "COMPANY", YSCompany);
    StartTexts::SetText(Under(advise, "accession"), accession);
    StartTexts::SetText(Under(advise, "company"), company);
}

void StartAll::StartNotice() {
    if (!InAdvise) {
        StartAllPanel->SetActive(false);
        return;
    }
    StartTexts::Show(advise.Get(), true);
    StartTexts::Show(YS.Get(), false);
    engine::PrefsStore& store = GetEngine().Prefs();
    // Only a value above 0 counts as consent.
    if (store.GetInt(StorageKey) > 0) {
        Invoke("finish", kNoticeSeconds, [this] { finish(); });
        return;
    }
    // Without consent the store is emptied before the player is asked. RecordConsent() runs later,
    // from a button, so this wipe does not take the new consent.
    store.DeleteAll();
    Invoke("YSshow", kNoticeSeconds, [this] { YSshow(); });
}

void StartAll::RecordConsent() {
    // StorageKey has to equal PrivacyWnd::kConsentKey, or consent given in that window would not
    // count here.
    GetEngine().Prefs().SetInt(StorageKey, 1);
}

void StartAll::YSshow() {
    // YSshow is also a registered operation and may run while the panel is hidden, so the panel is
    // shown before its pages switch.
    StartTexts::Show(StartAllPanel.Get(), true);
    StartTexts::Show(advise.Get(), false);
    StartTexts::Show(YS.Get(), true);
}

void StartAll::finish() {
    StartTexts::Show(StartAllPanel.Get(), false);
    if (!InAdvise)
        return;
    Log::Info("页面跳转");
    GetEngine().Scenes().LoadAsync(kMainScene);
}

void StartAll::YSAgain() {
    ChannelMessages::Send(PrivacyBtn::kPrivacyPage, std::nullopt);
}

KAV_REGISTER(StartAll, "StartAll",
             .Field("InAdvise", &StartAll::InAdvise)
                 .Field("StartAllPanel", &StartAll::StartAllPanel)
                 .Field("startAllData", &StartAll::startAllData)
                 .Field("YSCompany", &StartAll::YSCompany)
                 .Field("company", &StartAll::company)
                 .Field("accession", &StartAll::accession)
                 .Field("age", &StartAll::age)
                 .Field("StorageKey", &StartAll::StorageKey)
                 .Operation("YSAgain", &StartAll::YSAgain)
                 .Operation("finish", &StartAll::finish)
                 .Operation("YSshow", &StartAll::YSshow));

}  // namespace KAV
