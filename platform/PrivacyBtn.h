#pragma once

#include "engine/core/Component.h"

namespace KAV {

// A button that opens the channel's privacy-policy page (message -2).
class PrivacyBtn : public engine::Component {
public:
    static constexpr int kPrivacyPage = -2;

    void OnStart() override;

    void OpenPrivacyPage();
};

}  // namespace KAV
