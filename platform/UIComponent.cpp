#include "platform/UIComponent.h"

#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV {

void UIComponent::OnShow() {
    engine::Log::Warning(
        "UIComponent: the startup screens are not there yet; the start chain does not run");
}

KAV_REGISTER(UIComponent, "UIComponent",
             .Field("mysdk", &UIComponent::mysdk).Field("pag_Advise", &UIComponent::pag_Advise));

}  // namespace KAV
