#pragma once

#include <string_view>

namespace KAV::ADFrame {

// The age rating badge of the startup screens: 8+, 12+, 16+.
enum class Age : int {
    Age_8 = 0,
    Age_12 = 1,
    Age_16 = 2,
};

// The enumerator's name, as the log writes it.
std::string_view ToString(Age value);

}  // namespace KAV::ADFrame
