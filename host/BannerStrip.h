#pragma once

#include <array>
#include <string>

#include "engine/ui/UIDrawItem.h"

namespace KAV::Host {

// A banner ad as the desktop shows it: a strip along the bottom of the
// screen with an "广告" tag and the command it answers. It takes no
// presses: the game goes on beneath it.
class BannerStrip {
public:
    // The items for the banner of command `iMsgId`.
    const std::array<engine::UIDrawItem, 4>& Items(int iMsgId);
    // The strip's place, for tests and layout checks.
    static engine::ScreenRect Rect();

private:
    std::array<engine::UIDrawItem, 4> items_;
    int shownFor_ = 0;
    int shownWidth_ = 0;
    int shownHeight_ = 0;
};

}  // namespace KAV::Host
