#pragma once

#include <vector>

#include "engine/core/FrameService.h"
#include "engine/core/StructureStamp.h"
#include "engine/render/SpriteDraw.h"

namespace engine {

class Camera;
class Engine;
class SceneObject;
class SpriteDisplay;

// Builds the frame's draw list in the render phase: every enabled sprite
// display with a sprite, seen through Camera::Main(), sorted by sorting order
// and then discovery order. The host draws the list after the frame;
// headless, it is only kept (tests read it). Which displays can take part
// only changes with the engine's structure (see StructureStamp), so they are
// looked up among all objects only when it has moved; every frame the kept
// ones are projected afresh. One per engine:
//
//   RenderSystem render(engine);   // registers itself; unregisters when it dies
class RenderSystem : public FrameService {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void RunPhase(FramePhase phase, Engine& engine) override;

    // The list built in the last render phase, first to draw first.
    const std::vector<SpriteDraw>& SpriteDraws() const { return draws_; }
    // The camera the last list was built through (null: nothing was drawn).
    const Camera* DrawCamera() const { return camera_; }

    // The render system of an engine, or null.
    static RenderSystem* Of(const Engine& engine);

private:
    // A display that takes part while the structure stays as it is: enabled,
    // on an active object, neither of them on its way out.
    struct Member {
        SceneObject* object = nullptr;
        SpriteDisplay* display = nullptr;
    };

    void Build(Engine& engine);
    void FindMembers(const Engine& engine);

    Engine* engine_;
    bool registered_ = false;
    bool warnedNoCamera_ = false;
    const Camera* camera_ = nullptr;
    std::vector<SpriteDraw> draws_;  // reused every frame
    StructureStamp found_;           // the structure members_ were found in
    std::vector<Member> members_;    // in discovery order, then component order
};

}  // namespace engine
