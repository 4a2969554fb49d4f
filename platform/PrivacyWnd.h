#pragma once

#include <memory>
#include <string>

#include "ad_frame/AdParamScriptObject.h"
#include "ad_frame/StartAllData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace KAV {

// The privacy window, shown on demand: one instance, found in the loaded
// scenes or made from the template "UI/Wnd/PrivacyWnd", kept across scene
// changes. Agree and acknowledge record the player's consent under
// "PrivacyWnd" (the key the notice panel reads) and close the window;
// refuse does nothing, the window stays.
class PrivacyWnd : public engine::Component {
public:
    engine::Ref<engine::SceneObject> StartAllPanel;
    std::shared_ptr<ADFrame::AdParamScriptObject> startAllData;  // loaded when unassigned
    std::string YSCompany = ADFrame::StartAllData{}.YSCompany;
    engine::Ref<engine::Text> ysText;  // with the placeholder "COMPANY"
    engine::Ref<engine::Button> ysok;
    engine::Ref<engine::Button> ysno;
    engine::Ref<engine::Button> ysknow;
    engine::Ref<engine::SceneObject> ageP;  // not used

    static constexpr const char* kTemplatePath = "UI/Wnd/PrivacyWnd";
    static constexpr const char* kConsentKey = "PrivacyWnd";

    // The one window; null when there is none and the template is missing.
    static PrivacyWnd* Instance();

    void OnCreate() override;
    void OnStart() override;

    void ShowPrivacy();

private:
    void Agree();

    static inline engine::Ref<PrivacyWnd> instance;
};

}  // namespace KAV
