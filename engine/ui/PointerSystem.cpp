#include "engine/ui/PointerSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/BeginDragHandler.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/EndDragHandler.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/PointerUpHandler.h"

namespace engine {

namespace {

template <class Handler>
bool Handles(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (!c->IsDestroyed() && c->IsActiveAndEnabled() && dynamic_cast<const Handler*>(c.get()))
            return true;
    return false;
}

// The hit object or its nearest ancestor with an enabled handler of the kind.
template <class Handler>
SceneObject* HandlerFrom(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->Parent())
        if (Handles<Handler>(*o))
            return o;
    return nullptr;
}

// Calls every enabled handler of the kind on the object, in component order.
// A handler may add components or switch others off: the list is read by
// index and each one is checked as it comes.
template <class Handler>
void Deliver(const Ref<SceneObject>& target, void (Handler::*call)(const PointerEvent&),
             const PointerEvent& event) {
    SceneObject* object = target.Get();
    if (!object || !object->ActiveInHierarchy())
        return;
    const auto& components = object->Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->IsDestroyed() || !c->IsActiveAndEnabled())
            continue;
        if (auto* handler = dynamic_cast<Handler*>(c))
            (handler->*call)(event);
    }
}

}  // namespace

PointerSystem::PointerSystem(Engine& engine) : engine_(&engine) {
    engine.AddService(FramePhase::Input, this);
}

PointerSystem::~PointerSystem() {
    engine_->RemoveService(FramePhase::Input, this);
}

void PointerSystem::RunPhase(FramePhase phase, Engine& engine) {
    if (phase != FramePhase::Input)
        return;
    InputSystem* input = engine.Module<InputSystem>();
    if (!input)
        return;
    InputState& state = input->State();
    // Input may be registered after this system; starting the frame here
    // too is harmless, as it happens once per frame whoever asks first.
    state.Advance(engine.Clock().frameCount);
    if (state.Touches().empty() && !AnyDown())
        return;

    for (Pointer& p : pointers_)
        p.seen = false;
    for (const Touch& touch : state.Touches())
        Dispatch(touch);
    // A touch that vanished without ending (input released everything, a
    // new input system) still ends its gesture.
    for (Pointer& p : pointers_)
        if (p.down && !p.seen)
            Release(p, p.lastPosition);
}

void PointerSystem::Dispatch(const Touch& touch) {
    Pointer* pointer = Find(touch.id);
    if (touch.phase == TouchPhase::Began) {
        if (pointer)
            Release(*pointer, pointer->lastPosition);
        Pointer& fresh = Claim(touch.id);
        fresh.seen = true;
        Press(fresh, touch.position);
        return;
    }
    // A touch that began before this system was watching has no gesture.
    if (!pointer)
        return;
    pointer->seen = true;
    if (touch.moved)
        Move(*pointer, touch.position);
    if (touch.phase == TouchPhase::Ended)
        Release(*pointer, touch.position);
}

void PointerSystem::Press(Pointer& pointer, glm::vec2 position) {
    pointer.down = true;
    pointer.dragging = false;
    pointer.pressPosition = position;
    pointer.lastPosition = position;
    pointer.lastDragPosition = position;
    SceneObject* hit = HitTest(position);
    pointer.pressed = HandlerFrom<PointerDownHandler>(hit);
    pointer.upTarget = HandlerFrom<PointerUpHandler>(hit);
    pointer.clickTarget = HandlerFrom<PointerClickHandler>(hit);
    pointer.dragTarget = HandlerFrom<DragHandler>(hit);
    Deliver(pointer.pressed, &PointerDownHandler::OnPointerDown,
            EventFor(pointer, position, glm::vec2(0.0f), hit));
}

void PointerSystem::Move(Pointer& pointer, glm::vec2 position) {
    SceneObject* hit = HitTest(position);
    const bool farEnough = glm::distance(position, pointer.pressPosition) >= dragThreshold;
    if (!pointer.dragging && pointer.dragTarget && farEnough) {
        pointer.dragging = true;
        Deliver(pointer.dragTarget, &BeginDragHandler::OnBeginDrag,
                EventFor(pointer, position, position - pointer.pressPosition, hit));
    }
    if (pointer.dragging) {
        const PointerEvent event =
            EventFor(pointer, position, position - pointer.lastDragPosition, hit);
        pointer.lastDragPosition = position;
        Deliver(pointer.dragTarget, &DragHandler::OnDrag, event);
    }
    pointer.lastPosition = position;
}

void PointerSystem::Release(Pointer& pointer, glm::vec2 position) {
    SceneObject* hit = HitTest(position);
    const PointerEvent event = EventFor(pointer, position, position - pointer.lastPosition, hit);
    // The gesture is over before any handler runs: one that feeds input or
    // presses again starts a new one.
    pointer.down = false;
    const Ref<SceneObject> clickTarget = pointer.clickTarget;
    const Ref<SceneObject> dragTarget = pointer.dragTarget;
    const Ref<SceneObject> upTarget = pointer.upTarget;
    pointer.pressed.Reset();
    pointer.upTarget.Reset();
    pointer.clickTarget.Reset();
    pointer.dragTarget.Reset();

    Deliver(upTarget, &PointerUpHandler::OnPointerUp, event);
    if (!event.dragging && clickTarget &&
        HandlerFrom<PointerClickHandler>(hit) == clickTarget.Get())
        Deliver(clickTarget, &PointerClickHandler::OnPointerClick, event);
    if (event.dragging)
        Deliver(dragTarget, &EndDragHandler::OnEndDrag, event);
}

PointerEvent PointerSystem::EventFor(const Pointer& pointer, glm::vec2 position, glm::vec2 delta,
                                     SceneObject* hit) const {
    PointerEvent event;
    event.pointerId = pointer.id;
    event.position = position;
    event.delta = delta;
    event.pressPosition = pointer.pressPosition;
    event.pressedObject = pointer.pressed;
    event.hitObject = hit;
    event.dragging = pointer.dragging;
    return event;
}

SceneObject* PointerSystem::HitTest(glm::vec2 point) {
    // Brought up to date for every look: a handler earlier in the frame may
    // have opened or closed a panel (the list walks the trees again) or moved
    // one (it is placed again).
    paint_.Rebuild(*engine_);
    if (const UIElement* element = paint_.TopMostHit(point))
        return element->object;
    return world_.Pick(*engine_, point);
}

PointerSystem::Pointer* PointerSystem::Find(int id) {
    for (Pointer& p : pointers_)
        if (p.down && p.id == id)
            return &p;
    return nullptr;
}

PointerSystem::Pointer& PointerSystem::Claim(int id) {
    auto free =
        std::find_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return !p.down; });
    Pointer& p = free != pointers_.end() ? *free : pointers_.emplace_back();
    p = Pointer{};
    p.id = id;
    return p;
}

bool PointerSystem::AnyDown() const {
    return std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.down; });
}

}  // namespace engine
