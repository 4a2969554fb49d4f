#pragma once

#include <memory>
#include <string>

#include "ad_frame/AdParamScriptObject.h"
#include "ad_frame/Age.h"
#include "ad_frame/StartAllData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace KAV {

// A notice panel: the copyright and registration lines (its texts
// "company" and "accession", found below it) and the age badge; while the
// player has not consented ("PrivacyWnd" below 1) it clears the store and
// raises the privacy window, whose agree records that consent.
class Advise : public engine::Component {
public:
    std::shared_ptr<ADFrame::AdParamScriptObject> startAllData;  // always loaded at creation
    std::string company = ADFrame::StartAllData{}.company;
    std::string accession = ADFrame::StartAllData{}.accession;
    ADFrame::Age age = ADFrame::Age::Age_12;
    engine::Ref<engine::SceneObject> age8;
    engine::Ref<engine::SceneObject> age12;
    engine::Ref<engine::SceneObject> age16;

    void OnCreate() override;
    void OnStart() override;

private:
    void ShowAgeBadge();
    void AskForConsent();
    void FillTexts();

    bool loaded_ = false;
};

}  // namespace KAV
