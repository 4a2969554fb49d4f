/*
 * Lays out a pop-up card as seven draw items and tests presses against its close button. Both jobs
 * derive their rectangles from the current screen size through CardRect and CloseRect, so a change
 * to either helper moves the drawn button and its press area together. The items are kept between
 * calls and rebuilt only when the command, the kind or the screen size differs.
 */
#include "host/NativeCard.h"

#include <string>

#include "engine/core/Screen.h"
#include "host/OverlayItem.h"

namespace KAV::Host {
namespace {

constexpr glm::vec2 kSize{960.0f, 600.0f};

using OverlayItem::Box;
using OverlayItem::Label;

// On a 1920x1080 screen the card runs from (480, 240) to (1440, 840). On a screen smaller than
// kSize the minimum goes negative and the card reaches past the edges.
engine::ScreenRect CardRect() {
    const glm::vec2 centre{engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f};
    return {centre - kSize * 0.5f, centre + kSize * 0.5f};
}

// The close button: the card's top-right corner, as native pop-ups put it.
engine::ScreenRect CloseRect() {
    const engine::ScreenRect card = CardRect();
    return {{card.max.x - 190.0f, card.max.y - 100.0f}, {card.max.x - 20.0f, card.max.y - 20.0f}};
}

}  // namespace

std::string_view NativeCard::KindText(ADFrame::NativeType kind) {
    switch (kind) {
        case ADFrame::NativeType::Pause:
            return "暂停页原生广告 (Pause)";
        case ADFrame::NativeType::Result:
            return "结算页原生广告 (Result)";
        case ADFrame::NativeType::Other:
            break;
    }
    // Outside the switch, so a value that matches no enumerator also gets a text.
    return "原生广告 (Other)";
}

const std::array<engine::UIDrawItem, 7>& NativeCard::Items(int iMsgId, ADFrame::NativeType kind) {
    // The kept sizes start at zero, so the first call on a screen with real dimensions builds the
    // items.
    if (iMsgId == shownFor_ && kind == shownKind_ && shownWidth_ == engine::Screen::Width() &&
        shownHeight_ == engine::Screen::Height())
        return items_;
    shownFor_ = iMsgId;
    shownKind_ = kind;
    shownWidth_ = engine::Screen::Width();
    shownHeight_ = engine::Screen::Height();
    const engine::ScreenRect card = CardRect();
    const engine::ScreenRect close = CloseRect();
    const glm::vec2 pictureMin{card.min.x + 60.0f, card.min.y + 150.0f};
    const glm::vec2 pictureMax{card.max.x - 60.0f, card.max.y - 130.0f};
    const engine::Color ink{0.15f, 0.15f, 0.2f, 1.0f};
    items_ = {
        Box(card.min, card.max, {0.98f, 0.98f, 0.97f, 1.0f}),
        Label({card.min.x, card.max.y - 120.0f}, {close.min.x, card.max.y},
              std::string(KindText(kind)), 44, ink),
        Box(pictureMin, pictureMax, {0.35f, 0.6f, 0.85f, 1.0f}),
        Label(pictureMin, pictureMax, "广告图片", 52, engine::Color::White()),
        Label({card.min.x, card.min.y + 40.0f}, {card.max.x, card.min.y + 130.0f},
              "指令 " + std::to_string(iMsgId), 36, ink),
        Box(close.min, close.max, {0.85f, 0.2f, 0.25f, 1.0f}),
        Label(close.min, close.max, "关闭", 40, engine::Color::White()),
    };
    return items_;
}

bool NativeCard::HitsClose(glm::vec2 screen) const {
    return CloseRect().Contains(screen);
}

}  // namespace KAV::Host
