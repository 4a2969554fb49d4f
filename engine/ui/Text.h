#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// Where lines sit inside the rectangle: vertical place, then horizontal.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A label drawn in the element's rectangle. The font size is in the
// canvas's units, so text scales with the canvas like everything else.
class Text : public Graphic {
public:
    // Authored settings.
    std::string text;
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;

    Text() { color = Color::Black(); }
    Text(const Text&) = default;

    // For editor-bound events, which call operations rather than set fields.
    void SetText(const std::string& value) { text = value; }
    void SetFontSize(int size) { fontSize = size; }
};

}  // namespace engine
