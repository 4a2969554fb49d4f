/*
 * Gives each region list type its text, through a switch and a registered name table that have to
 * stay in step.
 */
#include "ad_frame/ADLocalEnum.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

std::string_view ToString(ADLocalEnum value) {
    switch (value) {
        case ADLocalEnum::少量地区屏蔽:
            return "少量地区屏蔽";
        case ADLocalEnum::少量地区屏蔽加部分屏蔽:
            return "少量地区屏蔽加部分屏蔽";
        case ADLocalEnum::大量地区屏蔽:
            return "大量地区屏蔽";
    }
    // Reached by a value without an enumerator, such as 2 cast to the type.
    return "?";
}

KAV_REGISTER_ENUM(ADLocalEnum, "ADLocalEnum",
                  {{"少量地区屏蔽", ADLocalEnum::少量地区屏蔽},
                   {"少量地区屏蔽加部分屏蔽", ADLocalEnum::少量地区屏蔽加部分屏蔽},
                   {"大量地区屏蔽", ADLocalEnum::大量地区屏蔽}});

}  // namespace KAV::ADFrame
