#pragma once

#include "engine/core/Component.h"

namespace KAV {

// OPPO's more-games button: shown only on the OPPO channel or in an OPPO
// Android package; opens the more-games page (OPPO event 12).
class MoreBtn : public engine::Component {
public:
    void OnStart() override;

    // Whether the button belongs in this build.
    static bool Wanted();
    void OpenMoreGames();
};

}  // namespace KAV
