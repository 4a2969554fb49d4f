#pragma once

#include <memory>
#include <string>

#include "ad_frame/AdParamScriptObject.h"
#include "ad_frame/Age.h"
#include "ad_frame/StartAllData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace KAV {

// A self-contained notice and privacy screen for a scene without the entry
// object. Its panel holds the pages "advise" (the notice: copyright and
// registration lines, the age badges "8", "12", "16" under "age") and "YS"
// (the privacy text with the buttons "ysok", "ysno", "ysknow").
//
// With InAdvise the notice shows for 3 s; then, when consent is stored under
// StorageKey, the panel closes and the main scene loads; when it is not, the
// whole store is cleared and the privacy page shows. Agree stores consent and
// goes on to the main scene, acknowledge stores consent and closes the panel,
// refuse does nothing. Without InAdvise the panel is hidden at start.
class StartAll : public engine::Component {
public:
    bool InAdvise = false;
    engine::Ref<engine::SceneObject> StartAllPanel;
    std::shared_ptr<ADFrame::AdParamScriptObject> startAllData;  // loaded when unassigned
    std::string YSCompany = ADFrame::StartAllData{}.YSCompany;
    std::string company = ADFrame::StartAllData{}.company;
    std::string accession = ADFrame::StartAllData{}.accession;
    ADFrame::Age age = ADFrame::Age::Age_12;
    std::string StorageKey = "murla";
    // Found at start.
    engine::Ref<engine::SceneObject> advise;
    engine::Ref<engine::SceneObject> YS;
    engine::Ref<engine::Button> ysok;
    engine::Ref<engine::Button> ysno;
    engine::Ref<engine::Button> ysknow;
    engine::Ref<engine::SceneObject> ageP;

    static constexpr double kNoticeSeconds = 3.0;

    void OnCreate() override;
    void OnStart() override;

    void YSshow();
    void finish();
    // Opens the channel's privacy-policy page.
    void YSAgain();

private:
    void FindParts();
    void ShowAgeBadge();
    void WireButtons();
    void FillTexts();
    void StartNotice();
    void RecordConsent();
};

}  // namespace KAV
