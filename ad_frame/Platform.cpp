/*
 * Turns platform values into text and registers the names under which data can refer to them.
 * Named values return string literals, while other numbers are written as digits into a buffer, so
 * the two kinds of result differ in how long they stay valid.
 */
#include "ad_frame/Platform.h"

#include <string>

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

std::string_view ToString(Platform platform) {
    switch (platform) {
        case Platform::VivoRpk:
            return "VivoRpk";
        case Platform::VivoApk:
            return "VivoApk";
        case Platform::OppoRpk:
            return "OppoRpk";
        case Platform::OppoApk:
            return "OppoApk";
        case Platform::HuaweiRpk:
            return "HuaweiRpk";
        case Platform::HuaweiRpkTest:
            return "HuaweiRpkTest";
        case Platform::HuaweiApk:
            return "HuaweiApk";
        case Platform::XiaomiRpk:
            return "XiaomiRpk";
        case Platform::XiaomiApk:
            return "XiaomiApk";
        case Platform::HonorApk:
            return "HonorApk";
        case Platform::Android:
            return "Android";
    }
    // A value no enumerator names (a number cast in code): its digits, kept
    // in a buffer that lives as long as the program.
    static thread_local std::string number;
    // Each thread has its own buffer, and the next unnamed value on that thread overwrites it, so
    // copy the text before converting another. A value of 999 without a case would give "999".
    number = std::to_string(static_cast<int>(platform));
    return number;
}

KAV_REGISTER_ENUM(Platform, "Platform",
                  {{"VivoRpk", Platform::VivoRpk},
                   {"VivoApk", Platform::VivoApk},
                   {"OppoRpk", Platform::OppoRpk},
                   {"OppoApk", Platform::OppoApk},
                   {"HuaweiRpk", Platform::HuaweiRpk},
                   {"HuaweiRpkTest", Platform::HuaweiRpkTest},
                   {"HuaweiApk", Platform::HuaweiApk},
                   {"XiaomiRpk", Platform::XiaomiRpk},
                   {"XiaomiApk", Platform::XiaomiApk},
                   {"HonorApk", Platform::HonorApk},
                   {"Android", Platform::Android},
                   {"Rpk", Platform::Rpk}});

}  // namespace KAV::ADFrame
