#pragma once

#include <string_view>

namespace KAV::ADFrame {

// Which built-in list of blocked regions applies. There is no value 2.
enum class ADLocalEnum : int {
    少量地区屏蔽 = 0,
    少量地区屏蔽加部分屏蔽 = 1,
    大量地区屏蔽 = 3,
};

// The enumerator's name, as the log writes it.
std::string_view ToString(ADLocalEnum value);

}  // namespace KAV::ADFrame
