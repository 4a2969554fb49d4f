#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/ui/ScreenRect.h"
#include "engine/ui/UIPlacement.h"

namespace engine {

class Canvas;
class Engine;
class Graphic;
class SceneObject;

// One graphic of the UI as this frame shows it.
struct UIElement {
    SceneObject* object = nullptr;
    Graphic* graphic = nullptr;
    ScreenRect rect;
    glm::vec2 scale{1.0f};  // screen pixels per unit of the element
    float alpha = 1.0f;     // the canvas groups' opacities above it, multiplied
    bool takesHits =
        false;  // the graphic takes pointer hits and no canvas group above refuses them
    int canvasSortOrder = 0;
};

// Every graphic of every canvas in paint order: canvases by sort order, then
// discovery order; inside a canvas parents before children, and children in
// order, so later siblings paint above earlier ones. Inactive objects,
// disabled graphics and switched-off canvases are left out. Pointer hits
// look at the list from the top, the renderer draws it from the bottom.
// Rebuilding reuses the list's memory.
class UIPaintList {
public:
    void Rebuild(const Engine& engine);
    const std::vector<UIElement>& Elements() const { return elements_; }

    // The top-most element under a screen point that takes pointer hits, or null.
    const UIElement* TopMostHit(glm::vec2 point) const;

private:
    struct Inherited {
        float alpha = 1.0f;
        bool takesHits = true;
        int sortOrder = 0;
    };
    void CollectRootCanvases(const Engine& engine);
    void Visit(SceneObject& object, const UIPlacement& placement, Inherited inherited);
    void VisitChild(SceneObject& child, const UIPlacement& parent, const Inherited& inherited);

    std::vector<Canvas*> roots_;
    std::vector<UIElement> elements_;
};

}  // namespace engine
