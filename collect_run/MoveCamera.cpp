/*
 * Turns a finger's movement, or the mouse's, into two camera axes that are read through
 * GetHorizontal and GetVertical. Pointer events open, move and close a drag, while OnUpdate
 * samples the held touch once per frame and overwrites the axes with that frame's movement. Two
 * flags steer this: isPressed lets the sampling run, and forceEndDrag makes presses and drags be
 * ignored until OnPointerUp clears it. The visible pointer object is optional throughout.
 */
#include "collect_run/MoveCamera.h"

#include "collect_run/TouchInputMode.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/input/Input.h"

namespace KAV {

using engine::Input;

// Resets the two run-time factors, so values given to them before the start are lost; the
// designer's _sensitivityX and _sensitivityY are kept.
void MoveCamera::OnStart() {
    HidePointer();
    Sensitivity_X = 1.0f;
    Sensitivity_Y = 1.0f;
}

void MoveCamera::OnUpdate() {
    switch (CurrentInputMode()) {
        case InputMode::Keyboard:
            m_CameraX_VirtualAxis = Input::GetAxis("Mouse X");
            m_CameraY_VirtualAxis = Input::GetAxis("Mouse Y");
            break;
        case InputMode::Joystick:
            // Sampling comes before the zero-touch test, so once the last finger is gone the
            // release has the final word and the axes end at zero.
            if (isPressed)
                SampleTouch();
            if (Input::TouchCount() == 0) {
                if (!pointerEventData)
                    pointerEventData.emplace();
                // Runs on every frame without touches, which also lifts a forceEndDrag block when
                // no release event arrives.
                OnPointerUp(*pointerEventData);
            }
            break;
    }
}

void MoveCamera::OnPointerDown(const engine::PointerEvent& event) {
    if (forceEndDrag)
        return;
    if (!InTouchArea(event.position)) {
        EndDrag();
        return;
    }
    ShowPointerAt(event.position);
    isPressed = true;
    currentPointerID = event.pointerId;
    touchPos = event.position;
    // The next movement is measured from here. If the last drag ended at x = 900 and this press is
    // at 200, keeping the old position would make the first sample jump by -700.
    previoustouchPosition = event.position;
}

void MoveCamera::OnDrag(const engine::PointerEvent& event) {
    if (forceEndDrag)
        return;
    if (!InTouchArea(event.position)) {
        EndDrag();
        return;
    }
    ShowPointerAt(event.position);
    isPressed = true;
    currentPointerID = event.pointerId;
    touchPos = event.position;
    // The last sample stays where it was: the per-frame sampling moves it.
    touchDirection = event.position - previoustouchPosition;
    // Gives the axes a value before the next sample. With the last sample at x = 100 and the
    // finger at 110, both this and the coming sample yield 10; moving the last sample here would
    // leave the sample with 0.
    AxesFromDirection();
}

void MoveCamera::OnPointerUp(const engine::PointerEvent& event) {
    if (touchPointer) {
        touchPointer->SetLocalPosition({event.position.x, event.position.y, 0.0f});
        touchPointer->SetActive(false);
    }
    isPressed = false;
    touchDirection = glm::vec2(0.0f);
    forceEndDrag = false;
    UpdateVirtualAxes(glm::vec2(0.0f));
}

void MoveCamera::UpdateVirtualAxes(glm::vec2 value) {
    m_CameraX_VirtualAxis = value.x;
    m_CameraY_VirtualAxis = value.y;
}

// Without an area set, the whole screen takes camera drags.
bool MoveCamera::InTouchArea(glm::vec2 point) const {
    return !touchArea || touchArea->ContainsScreenPoint(point);
}

// A UI rectangle takes the point as a screen position; an object without one gets the raw
// coordinates as its local position.
void MoveCamera::ShowPointerAt(glm::vec2 point) {
    if (!touchPointer)
        return;
    if (auto* rect = touchPointer->GetComponent<engine::UIRect>())
        rect->SetScreenPosition(point);
    else
        touchPointer->SetLocalPosition({point.x, point.y, 0.0f});
    touchPointer->SetActive(true);
}

void MoveCamera::HidePointer() {
    if (touchPointer)
        touchPointer->SetActive(false);
}

// Blocked until release: the finger left the area.
void MoveCamera::EndDrag() {
    HidePointer();
    // The finger may still be down, so clearing this stops OnUpdate from sampling it and refilling
    // the axes zeroed below.
    isPressed = false;
    touchDirection = glm::vec2(0.0f);
    forceEndDrag = true;
    UpdateVirtualAxes(glm::vec2(0.0f));
}

// The pointer id is used as an index into this frame's touches.
void MoveCamera::SampleTouch() {
    // Keeps GetTouch within this frame's touches: with one touch, only index 0 passes.
    if (currentPointerID >= 0 && currentPointerID < Input::TouchCount()) {
        const engine::Touch touch = Input::GetTouch(currentPointerID);
        touchPos = touch.position;
        // A finger that rests gives zero, so the camera stops turning while the press lasts.
        touchDirection = touch.moved ? touch.position - previoustouchPosition : glm::vec2(0.0f);
        if (touchPointer) {
            if (auto* rect = touchPointer->GetComponent<engine::UIRect>())
                rect->SetScreenPosition(touch.position);
            else
                touchPointer->SetLocalPosition({touch.position.x, touch.position.y, 0.0f});
        }
        // Advancing the base each time makes the direction a per-frame step rather than the
        // distance from the press: positions 100, 112, 115 give 12, then 3.
        previoustouchPosition = touch.position;
    }
    AxesFromDirection();
}

// Designer and run-time sensitivities multiply: a step of 12 pixels with 0.5 and 1 gives an axis
// of 6. There is no frame-time factor, as the sampled step already covers one frame's movement.
void MoveCamera::AxesFromDirection() {
    UpdateVirtualAxes({touchDirection.x * _sensitivityX * Sensitivity_X,
                       touchDirection.y * _sensitivityY * Sensitivity_Y});
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(MoveCamera, "MoveCamera",
    .Field("_sensitivityX", &MoveCamera::_sensitivityX)
    .Field("_sensitivityY", &MoveCamera::_sensitivityY)
    .Field("touchPointer", &MoveCamera::touchPointer)
    .Field("touchArea", &MoveCamera::touchArea));
// clang-format on

}  // namespace KAV
