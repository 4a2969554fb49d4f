/*
 * Builds a small engine with a fixed screen, touch input and pointer handling, and gives tests
 * short calls to place UI and move fingers over it. A touch is fed to the input and one frame is
 * run. During that frame the pointer system finds the object under the finger and calls its
 * handlers. The recorder components turn those calls into lines of one log owned by the scene, so
 * a test can compare a whole gesture, in order and across objects, with a list of strings.
 */
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/BeginDragHandler.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/EndDragHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/PointerSystem.h"
#include "engine/ui/PointerUpHandler.h"
#include "engine/ui/UIRect.h"

namespace engine::uitest {

// Writes every pointer event it receives as "<kind> <object name>" into a
// log shared by the scene, and keeps the events themselves.
class PointerRecorder : public Component,
                        public PointerDownHandler,
                        public PointerUpHandler,
                        public PointerClickHandler,
                        public BeginDragHandler,
                        public DragHandler,
                        public EndDragHandler {
public:
    // `log` may be null, in which case events are only kept in `received`. Otherwise it is
    // borrowed, not owned.
    explicit PointerRecorder(std::vector<std::string>* log) : log_(log) {}

    void OnPointerDown(const PointerEvent& e) override { Record("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Record("up", e); }
    void OnPointerClick(const PointerEvent& e) override { Record("click", e); }
    void OnBeginDrag(const PointerEvent& e) override { Record("begin-drag", e); }
    void OnDrag(const PointerEvent& e) override { Record("drag", e); }
    void OnEndDrag(const PointerEvent& e) override { Record("end-drag", e); }

    struct Received {
        std::string kind;
        PointerEvent event;
    };
    std::vector<Received> received;

    // Copies out the events of one kind in the order they arrived. The kind is the word used in
    // the log, such as "begin-drag", and an unknown one gives an empty vector.
    std::vector<PointerEvent> Of(const std::string& kind) const {
        std::vector<PointerEvent> out;
        for (const Received& r : received)
            if (r.kind == kind)
                out.push_back(r.event);
        return out;
    }

private:
    void Record(const char* kind, const PointerEvent& e) {
        // Keeps a copy of the event, since the reference is only known to be good during the call.
        received.push_back({kind, e});
        if (log_)
            log_->push_back(std::string(kind) + " " + Object().Name());
    }
    std::vector<std::string>* log_;
};

// Only takes presses and clicks: no drag begins on it.
class ClickRecorder : public Component, public PointerDownHandler, public PointerClickHandler {
public:
    // `log` is borrowed and must not be null, because both handlers write to it directly.
    explicit ClickRecorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(const PointerEvent&) override { log_->push_back("down " + Object().Name()); }
    void OnPointerClick(const PointerEvent&) override {
        log_->push_back("click " + Object().Name());
    }

private:
    std::vector<std::string>* log_;
};

// A 1920 x 1080 screen with input and pointer systems, and helpers to build
// boxes and to press, move and release fingers between frames.
class UITestScene {
public:
    UITestScene() { Screen::SetSize(1920, 1080); }

    TestEngine t;
    // These initialisers use `t`, so they must stay declared after it. They also fix the order in
    // which the modules are added: input first, then pointers.
    InputSystem& input = t.GetEngine().AddModule<InputSystem>();
    PointerSystem& pointers = t.GetEngine().AddModule<PointerSystem>();
    std::vector<std::string> log;

    SceneObject* MakeCanvas(const std::string& name = "Canvas", float scaleFactor = 1.0f,
                            int sortOrder = 0) {
        SceneObject* o = t.Create(name);
        o->AddComponentWith<Canvas>([&](Canvas& c) {
            c.scaleFactor = scaleFactor;
            c.sortOrder = sortOrder;
        });
        return o;
    }

    // A rectangle with its lower-left corner `lowerLeft` units from its
    // parent's lower-left corner, showing an image.
    SceneObject* MakeBox(const std::string& name, SceneObject* parent, glm::vec2 lowerLeft,
                         glm::vec2 size, bool withImage = true) {
        SceneObject* o = t.Create(name, parent);
        o->AddComponentWith<UIRect>([&](UIRect& r) {
            // With anchors and pivot all at the lower-left corner, the position is a plain offset
            // from the parent's corner and sizeDelta is the full size.
            r.anchorMin = r.anchorMax = r.pivot = glm::vec2(0.0f);
            r.anchoredPosition = lowerLeft;
            r.sizeDelta = size;
        });
        if (withImage)
            o->AddComponent<Image>();
        return o;
    }

    PointerRecorder* Record(SceneObject* o) { return o->AddComponent<PointerRecorder>(&log); }

    // The touch stays down until Up releases the same finger, so several fingers can be held at
    // once. One frame runs per call, which delivers the events before it returns.
    void Down(glm::vec2 at, int finger = 0) {
        Input::Feed().SetTouch(finger, at);
        t.Step();
    }
    // Setting a touch that is already down moves it, so this is the same call under a name that
    // reads better in a gesture. Without an earlier Down it would start a press.
    void MoveTo(glm::vec2 at, int finger = 0) { Down(at, finger); }
    void Up(int finger = 0) {
        Input::Feed().ReleaseTouch(finger);
        t.Step();
    }
    // Takes two frames, one for the press and one for the release.
    void Tap(glm::vec2 at, int finger = 0) {
        Down(at, finger);
        Up(finger);
    }
};

}  // namespace engine::uitest
