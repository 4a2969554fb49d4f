#pragma once

#include <vector>

#include "engine/core/FrameService.h"
#include "engine/render/SpriteDraw.h"

namespace engine {

class Camera;
class Engine;

// Builds the frame's draw list in the render phase: every enabled sprite
// display with a sprite, seen through Camera::Main(), sorted by sorting order
// and then discovery order. The host draws the list after the frame;
// headless, it is only kept (tests read it). One per engine:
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
    void Build(Engine& engine);

    Engine* engine_;
    bool registered_ = false;
    bool warnedNoCamera_ = false;
    const Camera* camera_ = nullptr;
    std::vector<SpriteDraw> draws_;  // reused every frame
};

}  // namespace engine
