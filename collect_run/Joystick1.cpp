#include "collect_run/Joystick1.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "collect_run/TouchInputMode.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/input/Input.h"
#include "engine/ui/UIRect.h"

namespace KAV {

using engine::Input;

void Joystick1::OnStart() {
    m_StartPos = KnobPosition();
}

void Joystick1::OnUpdate() {
    switch (CurrentInputMode()) {
        case InputMode::Joystick:
            // The knob springs back whenever the screen is untouched.
            if (Input::TouchCount() == 0)
                ResetKnob();
            FollowMovementKeys();
            break;
        case InputMode::Keyboard:
            m_HorizontalVirtualAxis = Input::GetAxis("Horizontal");
            m_VerticalVirtualAxis = Input::GetAxis("Vertical");
            break;
    }
}

void Joystick1::OnPointerDown(const engine::PointerEvent& /*event*/) {}

void Joystick1::OnDrag(const engine::PointerEvent& event) {
    dragging_ = true;
    keysPushed_ = false;
    m_NewPos = glm::vec3(0.0f);
    deltaX = static_cast<int>(event.position.x - m_StartPos.x);
    deltaY = static_cast<int>(event.position.y - m_StartPos.y);
    m_NewPos = {static_cast<float>(deltaX), static_cast<float>(deltaY), 0.0f};
    const glm::vec3 offset = ClampToRange(ToParentSpace(m_NewPos));
    SetKnobPosition(m_StartPos + offset);
    ScaleAxesFromKnob();
}

void Joystick1::OnEndDrag(const engine::PointerEvent& /*event*/) {
    ResetKnob();
}

void Joystick1::OnPointerUp(const engine::PointerEvent& /*event*/) {
    ResetKnob();
}

// The knob's local position is its rectangle's place relative to its anchor
// (the base's centre); without a rectangle, the object's local position.
glm::vec3 Joystick1::KnobPosition() const {
    if (const auto* rect = Object().GetComponent<engine::UIRect>())
        return {rect->anchoredPosition.x, rect->anchoredPosition.y, 0.0f};
    return Object().LocalPosition();
}

void Joystick1::SetKnobPosition(const glm::vec3& local) {
    if (auto* rect = Object().GetComponent<engine::UIRect>())
        rect->anchoredPosition = {local.x, local.y};
    Object().SetLocalPosition(local);
}

// A screen point in the units of the knob's parent, measured from the
// parent's pivot.
glm::vec3 Joystick1::ToParentSpace(const glm::vec3& world) const {
    const engine::SceneObject* parent = Object().Parent();
    if (!parent)
        return world;
    const engine::UIPlacement placement = engine::UIRect::PlacementOf(*parent);
    if (placement.scale.x == 0.0f || placement.scale.y == 0.0f)
        return glm::vec3(0.0f);
    const glm::vec2 local = (glm::vec2(world) - placement.origin) / placement.scale;
    return {local.x, local.y, 0.0f};
}

glm::vec3 Joystick1::ClampToRange(glm::vec3 offset) const {
    const auto range = static_cast<float>(MovementRange);
    const float length = glm::length(offset);
    if (length > range && length > 0.0f)
        offset *= range / length;
    return offset;
}

void Joystick1::UpdateVirtualAxes(const glm::vec3& q) {
    const auto range = static_cast<float>(MovementRange);
    if (range == 0.0f) {
        m_HorizontalVirtualAxis = 0.0f;
        m_VerticalVirtualAxis = 0.0f;
        return;
    }
    m_HorizontalVirtualAxis = (q.x - m_StartPos.x) / range;
    m_VerticalVirtualAxis = (q.y - m_StartPos.y) / range;
}

// The sensitivities scale the knob's whole local coordinate, not its offset
// from rest.
void Joystick1::ScaleAxesFromKnob() {
    const glm::vec3 knob = KnobPosition();
    position_temp = {knob.x * sensitivityX, knob.y * sensitivityY, 0.0f};
    UpdateVirtualAxes(position_temp);
}

void Joystick1::ResetKnob() {
    dragging_ = false;
    keysPushed_ = false;
    SetKnobPosition(m_StartPos);
    UpdateVirtualAxes(m_StartPos);
}

// The movement keys push the knob as a finger would, when no finger does.
void Joystick1::FollowMovementKeys() {
    if (dragging_)
        return;
    const glm::vec3 keys{Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"), 0.0f};
    if (keys.x == 0.0f && keys.y == 0.0f) {
        if (keysPushed_)
            ResetKnob();
        return;
    }
    keysPushed_ = true;
    const glm::vec3 offset = ClampToRange(keys * static_cast<float>(MovementRange));
    SetKnobPosition(m_StartPos + offset);
    ScaleAxesFromKnob();
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(Joystick1, "Joystick1",
    .Field("MovementRange", &Joystick1::MovementRange)
    .Field("sensitivityX", &Joystick1::sensitivityX)
    .Field("sensitivityY", &Joystick1::sensitivityY));
// clang-format on

}  // namespace KAV
