/*
 * Lays out the rewarded video's screen from the current screen size, the progress and the time
 * left. Drawing and hit testing take the close button from the same function, so the place that
 * reacts is the place that is shown.
 */
#include "host/VideoOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "host/OverlayItem.h"

namespace KAV::Host {
namespace {

using OverlayItem::Box;
using OverlayItem::Label;

// The close button's place: the top-right corner, as video players put it.
engine::ScreenRect CloseRect() {
    // On a 1920 x 1080 screen this is a 220 x 90 rectangle from (1660, 950) to (1880, 1040), with
    // y counted upwards.
    const auto w = static_cast<float>(engine::Screen::Width());
    const auto h = static_cast<float>(engine::Screen::Height());
    return {{w - 260.0f, h - 130.0f}, {w - 40.0f, h - 40.0f}};
}

}  // namespace

const std::array<engine::UIDrawItem, 7>& VideoOverlay::Items(double progress, double secondsLeft) {
    const auto w = static_cast<float>(engine::Screen::Width());
    const auto h = static_cast<float>(engine::Screen::Height());
    // Clamped so the filled part stays inside the bar: at 1920 wide the bar runs from 384 to 1536,
    // and 0.25 fills it up to 672.
    const float done = static_cast<float>(std::clamp(progress, 0.0, 1.0));
    const glm::vec2 barMin{w * 0.2f, h * 0.35f};
    const glm::vec2 barMax{w * 0.8f, h * 0.35f + 24.0f};
    // Rounded up, so 4.2 seconds show as 5 and 0 appears only when no time is left.
    const int left = static_cast<int>(std::ceil(std::max(0.0, secondsLeft)));
    leftText_ = "还剩 " + std::to_string(left) + " 秒";
    const engine::ScreenRect close = CloseRect();
    items_ = {
        Box({0, 0}, {w, h}, {0.02f, 0.02f, 0.05f, 0.92f}),
        Label({0, h * 0.5f}, {w, h * 0.7f}, "激励视频", 72),
        Box(barMin, barMax, {0.3f, 0.3f, 0.35f, 1.0f}),
        Box(barMin, {barMin.x + (barMax.x - barMin.x) * done, barMax.y}, {1.0f, 0.75f, 0.2f, 1.0f}),
        Label({0, h * 0.22f}, {w, h * 0.32f}, leftText_, 40),
        Box(close.min, close.max, {0.85f, 0.2f, 0.25f, 1.0f}),
        Label(close.min, close.max, "关闭", 44)};
    return items_;
}

bool VideoOverlay::HitsClose(glm::vec2 screen) const {
    return CloseRect().Contains(screen);
}

}  // namespace KAV::Host
