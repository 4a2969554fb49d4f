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

// Built again only when the banner or the screen changes: a steady banner
// costs nothing per frame.
const std::array<engine::UIDrawItem, 4>& BannerStrip::Items(int iMsgId) {
    if (iMsgId == shownFor_ && shownWidth_ == engine::Screen::Width() &&
        shownHeight_ == engine::Screen::Height())
        return items_;
    shownFor_ = iMsgId;
    shownWidth_ = engine::Screen::Width();
    shownHeight_ = engine::Screen::Height();
    const engine::ScreenRect strip = Rect();
    const float w = strip.max.x;
    items_ = {
        Box(strip.min, strip.max, {0.97f, 0.95f, 0.88f, 1.0f}),
        Box({30.0f, 45.0f}, {130.0f, 105.0f}, {0.9f, 0.35f, 0.2f, 1.0f}),
        Label({30.0f, 45.0f}, {130.0f, 105.0f}, "广告", 36, engine::Color::White()),
        Label({160.0f, 0.0f}, {w - 30.0f, kHeight},
              "横幅广告 · 指令 " + std::to_string(iMsgId) + " · 轻松一刻，好游戏等你来玩", 44,
              {0.2f, 0.2f, 0.25f, 1.0f}),
    };
    return items_;
}

}  // namespace KAV::Host
