#pragma once

#include <array>
#include <string>

#include "engine/ui/UIDrawItem.h"

namespace KAV::Host {

// A banner ad as the desktop shows it: a strip along the bottom of the
// screen with an "广告" tag, the command it answers and a close button, as
// phone banners carry one. Only the close button takes presses: elsewhere
// the game goes on beneath the strip, and a player whose controls it hides
// closes it.
class BannerStrip {
public:
    // The items for the banner of command `iMsgId`.
    const std::array<engine::UIDrawItem, 6>& Items(int iMsgId);
    // The strip's place, for tests and layout checks.
    static engine::ScreenRect Rect();
    // The close button's place (screen pixels, origin bottom-left).
    static engine::ScreenRect CloseRect();

private:
    std::array<engine::UIDrawItem, 6> items_;
    int shownFor_ = 0;
    int shownWidth_ = 0;
    int shownHeight_ = 0;
};

}  // namespace KAV::Host
