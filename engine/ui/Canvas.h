#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {

// The root of a UI tree: it covers the whole screen, and its children are
// laid out in its units (`scaleFactor` screen pixels each). Canvases draw in
// `sortOrder`, lowest first; equal orders draw in discovery order. A canvas
// below another canvas is just part of that one's tree; switching a canvas
// off hides what it holds.
class Canvas : public Component {
public:
    // Authored settings.
    float scaleFactor = 1.0f;
    int sortOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    // The scale factor to lay out with: an unusable authored one (zero,
    // negative, not a number) counts as 1, with one warning.
    float ScaleFactor() const;
    // No canvas on an ancestor.
    bool IsRoot() const;

    // Every enabled canvas on an active object, in the order they were
    // enabled; the UI walks start here instead of searching every object.
    static const std::vector<Canvas*>& ActiveCanvases();

private:
    mutable bool warnedScale_ = false;
};

}  // namespace engine
