/*
 * Copies the start texts out of the parameter asset at creation, then at start sets the age
 * badges, checks for recorded consent and writes the two text lines. Start does nothing unless
 * that copy succeeded, so creation has to come first. The copied members are the only state passed
 * between the two steps.
 */
#include "platform/Advise.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"
#include "engine/prefs/PrefsStore.h"
#include "platform/PrivacyWnd.h"
#include "platform/StartTexts.h"

namespace KAV {

using engine::Log;

void Advise::OnCreate() {
    const ADFrame::StartAllData* texts = StartTexts::Load(startAllData, true);
    if (!texts)
        return;
    company = texts->company;
    accession = texts->accession;
    age = texts->age;
    loaded_ = true;
}

void Advise::OnStart() {
    // Without the parameter asset the panel skips its own set-up.
    if (!loaded_)
        return;
    ShowAgeBadge();
    AskForConsent();
    FillTexts();
}

// Each badge gets its own comparison, so with Age_12 the other two are told to hide whatever state
// the scene gave them.
void Advise::ShowAgeBadge() {
    StartTexts::Show(age8.Get(), age == ADFrame::Age::Age_8);
    StartTexts::Show(age12.Get(), age == ADFrame::Age::Age_12);
    StartTexts::Show(age16.Get(), age == ADFrame::Age::Age_16);
}

void Advise::AskForConsent() {
    engine::PrefsStore& store = GetEngine().Prefs();
    // Only a player who never consented: the privacy window records consent
    // under this key, so a returning player keeps everything.
    if (store.GetInt(PrivacyWnd::kConsentKey) >= 1)
        return;
    Log::Info("Advise: no consent recorded; the store is cleared and the privacy window shows");
    // Clearing comes before the window is raised, so consent recorded by the window is not wiped
    // with the rest.
    store.DeleteAll();
    if (PrivacyWnd* window = PrivacyWnd::Instance())
        window->ShowPrivacy();
}

void Advise::FillTexts() {
    StartTexts::SetText(StartTexts::FindBelow(&Object(), "accession"), accession);
    StartTexts::SetText(StartTexts::FindBelow(&Object(), "company"), company);
}

// The authored company, accession and age are overwritten in OnCreate when the asset loads.
KAV_REGISTER(Advise, "Advise",
             .Field("startAllData", &Advise::startAllData)
                 .Field("company", &Advise::company)
                 .Field("accession", &Advise::accession)
                 .Field("age", &Advise::age)
                 .Field("age8", &Advise::age8)
                 .Field("age12", &Advise::age12)
                 .Field("age16", &Advise::age16));

}  // namespace KAV
