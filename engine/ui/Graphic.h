#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// Something a UI element draws in its rectangle: the part of the UI that
// pointers hit. Images and texts are graphics.
class Graphic : public Component {
public:
    // Authored settings.
    Color color = Color::White();
    // The rectangle catches the pointer (even where it is transparent);
    // false lets pointers through to what lies below.
    bool takesPointerHits = true;
};

}  // namespace engine
