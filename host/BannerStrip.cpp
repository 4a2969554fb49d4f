/*
 * Lays out an ad strip across the full screen width as six draw items. Both rectangles come from
 * the current screen width on each call, while the items are kept until the command id or the
 * screen size changes.
 */
#include "host/BannerStrip.h"

#include "engine/core/Screen.h"
#include "host/OverlayItem.h"

namespace KAV::Host {
namespace {

constexpr float kHeight = 150.0f;

using OverlayItem::Box;
using OverlayItem::Label;

}  // namespace

engine::ScreenRect BannerStrip::Rect() {
    const auto w = static_cast<float>(engine::Screen::Width());
    return {{0.0f, 0.0f}, {w, kHeight}};
}

// On a screen 1920 wide the button spans x 1780 to 1890 and y 35 to 115.
engine::ScreenRect BannerStrip::CloseRect() {
    const float right = Rect().max.x;
    return {{right - 140.0f, 35.0f}, {right - 30.0f, kHeight - 35.0f}};
}

// Built again only when the banner or the screen changes: a steady banner
// costs nothing per frame.
const std::array<engine::UIDrawItem, 6>& BannerStrip::Items(int iMsgId) {
    if (iMsgId == shownFor_ && shownWidth_ == engine::Screen::Width() &&
        shownHeight_ == engine::Screen::Height())
        return items_;
    shownFor_ = iMsgId;
    shownWidth_ = engine::Screen::Width();
    shownHeight_ = engine::Screen::Height();
    const engine::ScreenRect strip = Rect();
    const engine::ScreenRect close = CloseRect();
    items_ = {
        Box(strip.min, strip.max, {0.97f, 0.95f, 0.88f, 1.0f}),
        Box({30.0f, 45.0f}, {130.0f, 105.0f}, {0.9f, 0.35f, 0.2f, 1.0f}),
        Label({30.0f, 45.0f}, {130.0f, 105.0f}, "广告", 36, engine::Color::White()),
        Label({160.0f, 0.0f}, {close.min.x - 30.0f, kHeight},
              "横幅广告 · 指令 " + std::to_string(iMsgId) + " · 轻松一刻，好游戏等你来玩", 44,
              {0.2f, 0.2f, 0.25f, 1.0f}),
        Box(close.min, close.max, {0.45f, 0.45f, 0.5f, 1.0f}),
        Label(close.min, close.max, "×", 56, engine::Color::White()),
    };
    // The reference points at the member array, so a later call with another id or screen size
    // changes what the caller sees through it.
    return items_;
}

}  // namespace KAV::Host
