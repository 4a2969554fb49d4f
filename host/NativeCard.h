#pragma once

#include <array>
#include <string_view>

#include <glm/vec2.hpp>

#include "ad_frame/NativeType.h"
#include "engine/ui/UIDrawItem.h"

namespace KAV::Host {

// A native ad as the desktop shows it: a card in the middle of the screen
// naming its placement (looped, pause screen, result screen), with a close
// button. While it is up it takes the presses, as a native pop-up does.
class NativeCard {
public:
    // The items for the native of command `iMsgId` placed as `kind`.
    const std::array<engine::UIDrawItem, 7>& Items(int iMsgId, ADFrame::NativeType kind);
    // True when a press at `screen` (pixels, origin bottom-left) is on the close button.
    bool HitsClose(glm::vec2 screen) const;

    // The placement as the card names it.
    static std::string_view KindText(ADFrame::NativeType kind);

private:
    std::array<engine::UIDrawItem, 7> items_;
    int shownFor_ = 0;
    ADFrame::NativeType shownKind_ = ADFrame::NativeType::Other;
    int shownWidth_ = 0;
    int shownHeight_ = 0;
};

}  // namespace KAV::Host
