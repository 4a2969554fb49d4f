/*
 * Turns a click on the object's own button into one channel message without a JSON text.
 */
#include "platform/PrivacyBtn.h"

#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/ui/Button.h"
#include "platform/ChannelMessages.h"

namespace KAV {

void PrivacyBtn::OnStart() {
    // The listener holds a Ref, not `this`, so a click after this component is gone does nothing.
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.AddListener([self = engine::Ref<PrivacyBtn>(this)] {
            if (PrivacyBtn* b = self.Get())
                b->OpenPrivacyPage();
        });
}

void PrivacyBtn::OpenPrivacyPage() {
    ChannelMessages::Send(kPrivacyPage, std::nullopt);
}

KAV_REGISTER(PrivacyBtn, "PrivacyBtn", .Operation("OpenPrivacyPage", &PrivacyBtn::OpenPrivacyPage));

}  // namespace KAV
