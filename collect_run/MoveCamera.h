#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/PointerUpHandler.h"
#include "engine/ui/UIRect.h"

namespace KAV {

// The camera drag area: finger movement over `touchArea` becomes two camera
// axes every frame (screen pixels of movement per frame, times the
// sensitivities); in keyboard mode the axes are the mouse's. A press or drag
// that strays outside the area ends the drag until the finger is lifted.
class MoveCamera : public engine::Component,
                   public engine::PointerDownHandler,
                   public engine::DragHandler,
                   public engine::PointerUpHandler {
public:
    void OnStart() override;
    void OnUpdate() override;

    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;

    float GetHorizontal() const { return m_CameraX_VirtualAxis; }
    float GetVertical() const { return m_CameraY_VirtualAxis; }
    void UpdateVirtualAxes(glm::vec2 value);

    // Designer settings.
    float _sensitivityX = 1.0f;
    float _sensitivityY = 1.0f;
    engine::Ref<engine::SceneObject> touchPointer;  // follows the finger; may be empty
    engine::Ref<engine::UIRect> touchArea;

    float m_CameraX_VirtualAxis = 0.0f;
    float m_CameraY_VirtualAxis = 0.0f;
    glm::vec2 touchDirection{0.0f};
    glm::vec2 previoustouchPosition{0.0f};
    int currentPointerID = 0;
    bool isPressed = false;
    float Sensitivity_X = 1.0f;
    float Sensitivity_Y = 1.0f;
    bool forceEndDrag = false;
    glm::vec2 touchPos{0.0f};
    // Made once, the first time the area lets go by itself.
    std::optional<engine::PointerEvent> pointerEventData;

private:
    bool InTouchArea(glm::vec2 point) const;
    void ShowPointerAt(glm::vec2 point);
    void HidePointer();
    void EndDrag();
    void SampleTouch();
    void AxesFromDirection();
};

}  // namespace KAV
