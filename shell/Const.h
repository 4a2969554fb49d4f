#pragma once

namespace KAV {

// Names shared across the game.
struct Const {
    // The ad frame's name; it also opens the ad frame's log lines.
    static constexpr const char* ADFrameName = "KAV_AD_Frame";
};

}  // namespace KAV
