#pragma once

#include <string>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/ui/UIDrawItem.h"

// The two kinds of draw item the host's overlays (video, banner, native card)
// are made of, in screen pixels.
namespace KAV::Host::OverlayItem {

// A plain rectangle of `color`.
inline engine::UIDrawItem Box(glm::vec2 min, glm::vec2 max, engine::Color color) {
    engine::UIDrawItem item;
    item.kind = engine::UIDrawItem::Kind::Image;
    item.rect = {min, max};
    item.color = color;
    return item;
}

// `text` centred in its rectangle.
inline engine::UIDrawItem Label(glm::vec2 min, glm::vec2 max, std::string text, int size,
                                engine::Color color = engine::Color::White()) {
    engine::UIDrawItem item;
    item.kind = engine::UIDrawItem::Kind::Text;
    item.rect = {min, max};
    item.text = std::move(text);
    item.fontSize = size;
    item.alignment = engine::TextAlignment::MiddleCenter;
    item.color = color;
    return item;
}

}  // namespace KAV::Host::OverlayItem
