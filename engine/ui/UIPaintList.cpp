#include "engine/ui/UIPaintList.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"

namespace engine {

void UIPaintList::Rebuild(const Engine& engine) {
    elements_.clear();
    CollectRootCanvases(engine);
    for (Canvas* canvas : roots_) {
        Inherited start;
        start.sortOrder = canvas->sortOrder;
        Visit(canvas->Object(), UIPlacement::FullScreen(canvas->ScaleFactor()), start);
    }
}

void UIPaintList::CollectRootCanvases(const Engine& engine) {
    roots_.clear();
    for (Canvas* canvas : Canvas::ActiveCanvases())
        if (&canvas->GetEngine() == &engine && !canvas->IsDestroyed() && canvas->IsRoot())
            roots_.push_back(canvas);
    // Sort order, then discovery order; the key is unique, so the order is
    // the same every frame without a stable sort (which would allocate).
    std::sort(roots_.begin(), roots_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder)
            return a->sortOrder < b->sortOrder;
        return a->Object().DiscoveryIndex() < b->Object().DiscoveryIndex();
    });
}

void UIPaintList::Visit(SceneObject& object, const UIPlacement& placement, Inherited inherited) {
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>();
        group && group->IsActiveAndEnabled()) {
        inherited.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        inherited.takesHits = inherited.takesHits && group->takesPointerHits;
    }
    if (Graphic* graphic = object.GetComponent<Graphic>();
        graphic && graphic->IsActiveAndEnabled()) {
        UIElement& e = elements_.emplace_back();
        e.object = &object;
        e.graphic = graphic;
        e.rect = placement.Screen();
        e.scale = placement.scale;
        e.alpha = inherited.alpha;
        e.takesHits = inherited.takesHits && graphic->takesPointerHits;
        e.canvasSortOrder = inherited.sortOrder;
    }
    for (SceneObject* child : object.Children())
        VisitChild(*child, placement, inherited);
}

void UIPaintList::VisitChild(SceneObject& child, const UIPlacement& parent,
                             const Inherited& inherited) {
    if (!child.ActiveInHierarchy() || child.IsDestroyed())
        return;
    if (const Canvas* nested = child.GetComponent<Canvas>(); nested && !nested->Enabled())
        return;
    const UIRect* rect = child.GetComponent<UIRect>();
    Visit(child, rect ? rect->PlaceIn(parent, glm::vec2(child.LocalScale())) : parent, inherited);
}

const UIElement* UIPaintList::TopMostHit(glm::vec2 point) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (it->takesHits && it->rect.Contains(point))
            return &*it;
    return nullptr;
}

}  // namespace engine
