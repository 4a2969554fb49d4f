#pragma once

#include <array>
#include <string>

#include <glm/vec2.hpp>

#include "engine/ui/UIDrawItem.h"

namespace KAV::Host {

// The rewarded video as the desktop shows it: a dimmed screen, a title, a
// progress bar with the seconds left, and a close button. Closing before the
// end is what a player who skips the video does.
class VideoOverlay {
public:
    // The items to draw for a video `progress` (0..1) of the way through,
    // with `secondsLeft` to go.
    const std::array<engine::UIDrawItem, 7>& Items(double progress, double secondsLeft);
    // True when a press at `screen` (pixels, origin bottom-left) is on the close button.
    bool HitsClose(glm::vec2 screen) const;

private:
    std::array<engine::UIDrawItem, 7> items_;
    std::string leftText_;
};

}  // namespace KAV::Host
