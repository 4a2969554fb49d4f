#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/StructureStamp.h"
#include "engine/ui/ScreenRect.h"
#include "engine/ui/UIPlacement.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Engine;
class Graphic;
class Image;
class SceneObject;
class Text;
class UIRect;

// One graphic of the UI as this frame shows it.
struct UIElement {
    SceneObject* object = nullptr;
    Graphic* graphic = nullptr;
    // The graphic as a text or as an image (null when it is not one), so
    // that readers of the list need not ask its type every frame.
    const Text* text = nullptr;
    const Image* image = nullptr;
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
//
// Which objects take part only changes with the engine's structure (see
// StructureStamp), so Rebuild walks the trees and looks up components only
// when the stamp has moved since the last walk; otherwise it just places
// the kept nodes again, top-down, with this moment's rectangles, scales,
// opacities, hit flags and canvas sort orders. Rebuilding reuses the list's
// memory.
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
    // An object of a UI tree with something to paint on it or below it, and
    // the components that matter, as they were when the structure was walked.
    struct Node {
        SceneObject* object = nullptr;
        const UIRect* rect = nullptr;        // null: it fills its parent's rectangle
        const CanvasGroup* group = nullptr;  // null: none, or switched off
        Graphic* graphic = nullptr;          // null: none, or switched off
        const Text* text = nullptr;
        const Image* image = nullptr;
        std::int32_t parent = -1;  // index in nodes_; -1: the root canvas's object
    };
    // A root canvas and the run of nodes_ its tree fills, parents first.
    struct Tree {
        Canvas* canvas = nullptr;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

    void Walk(const Engine& engine);
    void Collect(SceneObject& object, const UIRect* rect, std::int32_t parent);
    void CollectChild(SceneObject& child, std::int32_t parent);
    void SortTrees();
    void Place(const Tree& tree);

    StructureStamp walked_;  // the structure nodes_ were taken from
    std::vector<Tree> trees_;
    std::vector<std::uint32_t> treeOrder_;  // this frame's paint order of trees_
    std::vector<Node> nodes_;
    // Per node, this frame.
    std::vector<UIPlacement> placements_;
    std::vector<Inherited> inherited_;
    std::vector<UIElement> elements_;
};

}  // namespace engine
