#pragma once

namespace KAV {

// Package-kind constants kept beside the channel numbers; nothing in the game
// reads them.
class SDKPlatform {
public:
    SDKPlatform() = delete;

    static constexpr int PLATFORM_OPPO_APK = 1;
    static constexpr int PLATFORM_VIVO_APK = 1;
    static constexpr int PLATFORM_HW_APK = 1;
    static constexpr int PLATFORM_XM_APK = 1;
    static constexpr int PLATFORM_MMY_APK = 1;
    static constexpr int PLATFORM_OPPO_RPK = 1;
    static constexpr int PLATFORM_VIVO_RPK = 1;
    static constexpr int PLATFORM_HW_RPK = 1;
    static constexpr int PLATFORM_HONOR_APK = 6;

    static inline int mChannel = 0;
};

}  // namespace KAV
