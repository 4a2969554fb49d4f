#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/FrameService.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UIPaintList.h"
#include "engine/ui/WorldPointerPicker.h"

namespace engine {

class Engine;
class SceneObject;
struct Touch;

// Turns the touches of the input system into pointer events, once per frame
// in the input phase. One per engine:
//
//   engine.AddModule<PointerSystem>();   // the engine owns it
//
// A pointer goes to the top-most UI element under it that takes hits; where
// no UI element does, to the top-most world object that takes pointer-downs
// (see WorldPointerPicker). Each event then goes to the nearest object, from
// the hit one up through its parents, with an enabled component that handles
// it. A press picks the objects for the whole gesture: the up goes where the
// down's up handler is, a drag stays with the object where it began wherever
// the pointer goes, and a click is sent only when the pointer comes up over
// the object it went down on without having dragged. With no touch down it
// does nothing at all.
class PointerSystem : public FrameService {
public:
    // How far (screen pixels) a pressed pointer moves before a drag begins.
    float dragThreshold = 10.0f;

    ~PointerSystem() override;
    PointerSystem(const PointerSystem&) = delete;
    PointerSystem& operator=(const PointerSystem&) = delete;

    void RunPhase(FramePhase phase, Engine& engine) override;

    // The top-most object under a screen point that takes pointer hits (a UI
    // element, else a world object), as a press there would find it; null
    // over nothing.
    SceneObject* HitTest(glm::vec2 point);

private:
    friend class Engine;
    explicit PointerSystem(Engine& engine);

    struct Pointer {
        int id = 0;
        bool down = false;
        bool seen = false;  // its touch was read this frame
        bool dragging = false;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
        glm::vec2 lastDragPosition{0.0f};
        Ref<SceneObject> pressed;  // took the down
        Ref<SceneObject> upTarget;
        Ref<SceneObject> clickTarget;
        Ref<SceneObject> dragTarget;
    };

    void Dispatch(const Touch& touch);
    void Press(Pointer& pointer, glm::vec2 position);
    void Move(Pointer& pointer, glm::vec2 position);
    void Release(Pointer& pointer, glm::vec2 position);
    PointerEvent EventFor(const Pointer& pointer, glm::vec2 position, glm::vec2 delta,
                          SceneObject* hit) const;
    Pointer* Find(int id);
    Pointer& Claim(int id);
    bool AnyDown() const;

    Engine* engine_;
    UIPaintList paint_;
    WorldPointerPicker world_;
    std::vector<Pointer> pointers_;  // slots reused from one gesture to the next
};

}  // namespace engine
