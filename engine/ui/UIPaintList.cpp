#include "engine/ui/UIPaintList.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace engine {

void UIPaintList::Rebuild(const Engine& engine) {
    if (walked_ != engine.Structure())
        Walk(engine);
    SortTrees();
    elements_.clear();
    for (const std::uint32_t t : treeOrder_)
        Place(trees_[t]);
}

void UIPaintList::Walk(const Engine& engine) {
    trees_.clear();
    nodes_.clear();
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
        if (&canvas->GetEngine() != &engine || canvas->IsDestroyed() || !canvas->IsRoot())
            continue;
        Tree& tree = trees_.emplace_back();
        tree.canvas = canvas;
        tree.begin = static_cast<std::uint32_t>(nodes_.size());
        // A root canvas covers the screen whatever rectangle its object has.
        Collect(canvas->Object(), nullptr, -1);
        trees_.back().end = static_cast<std::uint32_t>(nodes_.size());
    }
    placements_.resize(nodes_.size());
    inherited_.resize(nodes_.size());
    walked_ = engine.Structure();
}

void UIPaintList::Collect(SceneObject& object, const UIRect* rect, std::int32_t parent) {
    const auto index = static_cast<std::int32_t>(nodes_.size());
    Node node;
    node.object = &object;
    node.rect = rect;
    node.parent = parent;
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>();
        group && group->IsActiveAndEnabled())
        node.group = group;
    if (Graphic* graphic = object.GetComponent<Graphic>();
        graphic && graphic->IsActiveAndEnabled()) {
        node.graphic = graphic;
        node.text = dynamic_cast<const Text*>(graphic);
        node.image = dynamic_cast<const Image*>(graphic);
    }
    const bool paints = node.graphic != nullptr;
    nodes_.push_back(node);
    for (SceneObject* child : object.Children())
        CollectChild(*child, index);
    // Below a root, an object that paints nothing and has nothing painting
    // under it places nothing anyone sees: it is left out of the frame's work.
    if (parent >= 0 && !paints && nodes_.size() == static_cast<std::size_t>(index) + 1)
        nodes_.pop_back();
}

void UIPaintList::CollectChild(SceneObject& child, std::int32_t parent) {
    if (!child.ActiveInHierarchy() || child.IsDestroyed())
        return;
    if (const Canvas* nested = child.GetComponent<Canvas>(); nested && !nested->Enabled())
        return;
    Collect(child, child.GetComponent<UIRect>(), parent);
}

void UIPaintList::SortTrees() {
    // Sort order, then discovery order, read afresh every time: a sort order
    // may change any frame. The key is unique, so the order is the same every
    // frame without a stable sort (which would allocate).
    treeOrder_.resize(trees_.size());
    for (std::uint32_t i = 0; i < treeOrder_.size(); ++i)
        treeOrder_[i] = i;
    std::sort(treeOrder_.begin(), treeOrder_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const Canvas* ca = trees_[a].canvas;
        const Canvas* cb = trees_[b].canvas;
        if (ca->sortOrder != cb->sortOrder)
            return ca->sortOrder < cb->sortOrder;
        return ca->Object().DiscoveryIndex() < cb->Object().DiscoveryIndex();
    });
}

void UIPaintList::Place(const Tree& tree) {
    // Nodes come parents first, so one pass top-down places every element
    // from its parent's placement without walking up any chain.
    for (std::uint32_t i = tree.begin; i < tree.end; ++i) {
        const Node& node = nodes_[i];
        UIPlacement& placement = placements_[i];
        Inherited& inherited = inherited_[i];
        if (node.parent < 0) {
            placement = UIPlacement::FullScreen(tree.canvas->ScaleFactor());
            inherited = Inherited{};
            inherited.sortOrder = tree.canvas->sortOrder;
        } else {
            const auto parent = static_cast<std::size_t>(node.parent);
            placement = node.rect ? node.rect->PlaceIn(placements_[parent],
                                                       glm::vec2(node.object->LocalScale()))
                                  : placements_[parent];
            inherited = inherited_[parent];
        }
        if (node.group) {
            inherited.alpha *= std::clamp(node.group->alpha, 0.0f, 1.0f);
            inherited.takesHits = inherited.takesHits && node.group->takesPointerHits;
        }
        if (node.graphic) {
            UIElement& e = elements_.emplace_back();
            e.object = node.object;
            e.graphic = node.graphic;
            e.text = node.text;
            e.image = node.image;
            e.rect = placement.Screen();
            e.scale = placement.scale;
            e.alpha = inherited.alpha;
            e.takesHits = inherited.takesHits && node.graphic->takesPointerHits;
            e.canvasSortOrder = inherited.sortOrder;
        }
    }
}

const UIElement* UIPaintList::TopMostHit(glm::vec2 point) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (it->takesHits && it->rect.Contains(point))
            return &*it;
    return nullptr;
}

}  // namespace engine
