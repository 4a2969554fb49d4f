#pragma once

#include <string>
#include <string_view>

namespace KAV {

// The channel constants and the values the platform layer hands the game at
// start-up. No instances: everything is static. The channel number is the
// selector of every channel-dependent decision and the hundreds digit of
// every message id (channel base = 100 x channel number).
class PlatformMessage {
public:
    PlatformMessage() = delete;

    static constexpr int PLATFORM_EDITOR = 0;  // no channel (desktop run)
    static constexpr int PLATFORM_OPPO = 1;
    static constexpr int PLATFORM_VIVO = 2;
    static constexpr int PLATFORM_HUAWEI = 3;
    static constexpr int PLATFORM_Ohayoo = 4;
    static constexpr int PLATFORM_XiaoMi = 5;
    static constexpr int PLATFORM_HONOR = 6;

    static constexpr std::string_view SERVER_DEV = "dev_server";
    static constexpr std::string_view SERVER_PUBLIC = "public_server";

    static constexpr int PROTOCOL_TEXTONE = 1;
    static constexpr int PROTOCOL_TEXTTWO = 2;

    static constexpr std::string_view SCENE_STARE = "Start";
    static constexpr std::string_view SCENE_GAME = "Game";

    // Address of the remote switch document. A setting, given by the host
    // before the first scene starts; empty when none is set.
    static inline std::string url;

    // Received from the platform info at start-up; read-only afterwards. An
    // empty text stands for "not received".
    static inline std::string mServertype;
    static inline int mChannel = PLATFORM_EDITOR;
    static inline std::string mCompany;
    static inline std::string mQQ;
    // The channel's entry of the remote switch document.
    static inline bool mNetSwitch = false;

    // Back to the values before start-up (not the address, which is a
    // setting): a new run in the same process, tests.
    static void ResetReceived();
};

}  // namespace KAV
