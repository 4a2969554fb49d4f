/*
 * Gives each gating rule type its text, through a switch and through a registered name table; a
 * new enumerator has to be added to both.
 */
#include "ad_frame/ADLimitType.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

std::string_view ToString(ADLimitType value) {
    switch (value) {
        case ADLimitType::正常屏蔽:
            return "正常屏蔽";
        case ADLimitType::Dorvan开关屏蔽:
            return "Dorvan开关屏蔽";
        case ADLimitType::Pellin开关屏蔽:
            return "Pellin开关屏蔽";
        case ADLimitType::Ulmar开关屏蔽:
            return "Ulmar开关屏蔽";
    }
    // Reached by a number outside the enum, such as 7 cast to the type.
    return "?";
}

KAV_REGISTER_ENUM(ADLimitType, "ADLimitType",
                  {{"正常屏蔽", ADLimitType::正常屏蔽},
                   {"Dorvan开关屏蔽", ADLimitType::Dorvan开关屏蔽},
                   {"Pellin开关屏蔽", ADLimitType::Pellin开关屏蔽},
                   {"Ulmar开关屏蔽", ADLimitType::Ulmar开关屏蔽}});

}  // namespace KAV::ADFrame
