#pragma once

#include <string_view>

namespace KAV::ADFrame {

// Which channel package and runtime a build targets; selects the ad adapter.
enum class Platform : int {
    VivoRpk = 0,
    VivoApk = 1,
    OppoRpk = 2,
    OppoApk = 3,
    HuaweiRpk = 4,
    HuaweiRpkTest = 5,
    HuaweiApk = 6,
    XiaomiRpk = 7,
    XiaomiApk = 8,
    HonorApk = 9,
    Android = 15,
    Rpk = 7,  // a second name of XiaomiRpk
};

// The enumerator's name for the log; value 7 reads "XiaomiRpk", an unknown
// value its number.
std::string_view ToString(Platform platform);

}  // namespace KAV::ADFrame
