#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/Text.h"

namespace engine {

class Graphic;
class Sprite;

// One UI graphic to draw this frame, in screen pixels. It holds copies of
// what the host needs, so the list stays good after the frame even when the
// graphic has been destroyed at its end.
struct UIDrawItem {
    enum class Kind { Image, Text };

    Kind kind = Kind::Image;
    Ref<Graphic> graphic;            // reads empty once the graphic is gone
    std::shared_ptr<Sprite> sprite;  // images; null: a plain rectangle of the colour
    std::string text;                // texts
    int fontSize = 0;                // texts, in the element's units
    TextAlignment alignment = TextAlignment::UpperLeft;
    ScreenRect rect;
    glm::vec2 scale{1.0f};  // screen pixels per unit: font pixels are fontSize * scale.y
    Color color;            // the graphic's colour, alpha times the canvas groups' opacity
    int canvasSortOrder = 0;
};

}  // namespace engine
