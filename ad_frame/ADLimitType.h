#pragma once

#include <string_view>

namespace KAV::ADFrame {

// Which gating rule set the ad manager uses: the normal rules (dates,
// working time, region) or one taken from a remote switch.
enum class ADLimitType : int {
    正常屏蔽 = 0,
    Dorvan开关屏蔽 = 1,
    Pellin开关屏蔽 = 2,
    Ulmar开关屏蔽 = 3,
};

// The enumerator's name, as the log writes it.
std::string_view ToString(ADLimitType value);

}  // namespace KAV::ADFrame
