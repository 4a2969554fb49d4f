#pragma once

#include "engine/core/Component.h"

namespace KAV {

// Switches its own object off before its first frame: something authored
// visible for the designers that the player only sees when code shows it.
class StartDisabled : public engine::Component {
public:
    void OnStart() override;
};

}  // namespace KAV
