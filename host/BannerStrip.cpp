#include "host/BannerStrip.h"

#include "engine/core/Screen.h"

namespace KAV::Host {
namespace {

constexpr float kHeight = 150.0f;

engine::UIDrawItem Box(glm::vec2 min, glm::vec2 max, engine::Color color) {
    engine::UIDrawItem item;
    item.kind = engine::UIDrawItem::Kind::Image;
    item.rect = {min, max};
    item.color = color;
    return item;
}

engine::UIDrawItem Label(glm::vec2 min, glm::vec2 max, std::string text, int size,
                         engine::Color color) {
    engine::UIDrawItem item;
    item.kind = engine::UIDrawItem::Kind::Text;
    item.rect = {min, max};
    item.text = std::move(text);
    item.fontSize = size;
    item.alignment = engine::TextAlignment::MiddleCenter;
    item.color = color;
    return item;
}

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
