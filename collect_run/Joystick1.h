#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/EndDragHandler.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/PointerUpHandler.h"

namespace KAV {

// The on-screen stick: a component on the knob, a UI element anchored at
// the centre of the stick's base. Dragging the knob moves it (at most
// MovementRange from rest) and turns its place into two axes; letting go
// springs it back.
//
// In keyboard mode the axes are the keyboard's movement axes. In touch mode
// with no finger on the knob, the movement keys push the knob too, so that a
// desktop player can walk with the keys while the mouse turns the camera.
class Joystick1 : public engine::Component,
                  public engine::PointerDownHandler,
                  public engine::DragHandler,
                  public engine::EndDragHandler,
                  public engine::PointerUpHandler {
public:
    void OnStart() override;
    void OnUpdate() override;

    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnEndDrag(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;

    float GetHorizontal() const { return m_HorizontalVirtualAxis; }
    float GetVertical() const { return m_VerticalVirtualAxis; }

    // Designer settings.
    int MovementRange = 100;
    float sensitivityX = 0.1f;
    float sensitivityY = 0.1f;

    glm::vec3 m_StartPos{0.0f};
    glm::vec3 position_temp{0.0f};
    int deltaX = 0;
    int deltaY = 0;
    float m_HorizontalVirtualAxis = 0.0f;
    float m_VerticalVirtualAxis = 0.0f;
    glm::vec3 m_NewPos{0.0f};

private:
    glm::vec3 KnobPosition() const;
    void SetKnobPosition(const glm::vec3& local);
    glm::vec3 ToParentSpace(const glm::vec3& world) const;
    glm::vec3 ClampToRange(glm::vec3 offset) const;
    void UpdateVirtualAxes(const glm::vec3& q);
    void ScaleAxesFromKnob();
    void ResetKnob();
    void FollowMovementKeys();

    bool dragging_ = false;    // a finger drags the knob
    bool keysPushed_ = false;  // the movement keys hold the knob off rest
};

}  // namespace KAV
