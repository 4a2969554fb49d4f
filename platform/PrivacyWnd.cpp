/*
 * Hands out one shared privacy window and records the player's consent. Instance() gives the
 * remembered window, else one found in the scenes, else one made from the template. OnCreate takes
 * the company name that OnStart puts into the text, and both wired buttons end in Agree().
 */
#include "platform/PrivacyWnd.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/data/Registration.h"
#include "engine/data/Template.h"
#include "engine/prefs/PrefsStore.h"
#include "platform/StartTexts.h"

namespace KAV {

using engine::Log;

PrivacyWnd* PrivacyWnd::Instance() {
    // Main thread only, like everything the engine calls: no lock is needed.
    if (PrivacyWnd* known = instance.Get())
        return known;
    if (!engine::Engine::HasCurrent())
        return nullptr;
    PrivacyWnd* found = engine::Engine::Current().FindComponent<PrivacyWnd>(true);
    if (!found) {
        std::shared_ptr<engine::Template> made =
            engine::Resources::Load<engine::Template>(kTemplatePath);
        engine::SceneObject* window = made ? made->Instantiate(nullptr) : nullptr;
        found = window ? window->GetComponentInChildren<PrivacyWnd>(true) : nullptr;
        if (!found) {
            Log::Info(kTemplatePath);
            return nullptr;
        }
    }
    // The root is kept, so a window nested under other objects takes its whole tree along.
    found->Object().Root()->KeepAcrossScenes();
    // Remembered only once a window exists: after a failed call the next one searches again.
    instance = found;
    return found;
}

void PrivacyWnd::OnCreate() {
    // When no texts load, YSCompany keeps the value it already had.
    if (const ADFrame::StartAllData* texts = StartTexts::Load(startAllData))
        YSCompany = texts->YSCompany;
}

void PrivacyWnd::OnStart() {
    if (!StartAllPanel)
        return;
    const engine::Ref<PrivacyWnd> self(this);
    const auto agree = [self] {
        if (PrivacyWnd* w = self.Get())
            w->Agree();
    };
    if (ysok)
        ysok->onClick.AddListener(agree);
    if (ysknow)
        ysknow->onClick.AddListener(agree);
    if (ysText)
        StartTexts::ReplaceAll(ysText->text, "COMPANY", YSCompany);
}

void PrivacyWnd::ShowPrivacy() {
    Object().SetActive(true);
    StartTexts::Show(StartAllPanel.Get(), true);
}

void PrivacyWnd::Agree() {
    // Consent goes under the key the notice panel reads, so that the next
    // start neither clears the store nor asks again.
    GetEngine().Prefs().SetInt(kConsentKey, 1);
    // Hidden, not destroyed, so Instance() can hand out the same window and ShowPrivacy() can open
    // it again.
    Object().SetActive(false);
}

KAV_REGISTER(PrivacyWnd, "PrivacyWnd",
             .Field("StartAllPanel", &PrivacyWnd::StartAllPanel)
                 .Field("startAllData", &PrivacyWnd::startAllData)
                 .Field("YSCompany", &PrivacyWnd::YSCompany)
                 .Field("ysText", &PrivacyWnd::ysText)
                 .Field("ysok", &PrivacyWnd::ysok)
                 .Field("ysno", &PrivacyWnd::ysno)
                 .Field("ysknow", &PrivacyWnd::ysknow)
                 .Field("ageP", &PrivacyWnd::ageP)
                 .Operation("ShowPrivacy", &PrivacyWnd::ShowPrivacy));

}  // namespace KAV
