#pragma once

#include <string_view>

namespace KAV::ADFrame {

// Placement of a native ad: looped or free-standing, the pause screen, the
// result screen.
enum class NativeType : int {
    Other = 0,
    Pause = 1,
    Result = 2,
};

// The enumerator's name, as the log writes it.
std::string_view ToString(NativeType value);

}  // namespace KAV::ADFrame
