#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/FrameService.h"
#include "engine/core/StructureStamp.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/SpriteDraw.h"
#include "engine/render/WorldLight.h"

namespace engine {

class Camera;
class Engine;
class MeshDisplay;
class SceneObject;
class SpriteDisplay;

// Builds the frame's draw lists in the render phase, seen through
// Camera::Main(): the world's meshes (every enabled mesh display whose box
// the camera's view reaches, in discovery order, with the scene's light),
// and the sprites (every enabled sprite display with a sprite, sorted by
// sorting order and then discovery order). The host draws the lists after
// the frame. Which displays can take part only changes with the engine's
// structure (see StructureStamp), so they are looked up among all objects
// only when it has moved; every frame the kept ones are culled and
// projected afresh. A run with nothing to draw on (headless) turns the
// lists off with SetDrawn(false), and the render phase then costs nothing.
// One per engine:
//
//   engine.AddModule<RenderSystem>();   // the engine owns it
class RenderSystem : public FrameService {
public:
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void RunPhase(FramePhase phase, Engine& engine) override;

    // Whether anything draws the lists (default: yes). Off, the render
    // phase builds nothing and the lists stay empty.
    void SetDrawn(bool drawn);
    bool Drawn() const { return drawn_; }

    // The list built in the last render phase, first to draw first.
    const std::vector<SpriteDraw>& SpriteDraws() const { return draws_; }
    // The world's meshes seen in the last render phase, in discovery order.
    const std::vector<MeshDraw>& MeshDraws() const { return meshDraws_; }
    // The light they are drawn with.
    const WorldLight& Lighting() const { return light_; }
    // The camera the last list was built through (null: nothing was drawn).
    // Only good until the end of the frame; the values below are copies.
    const Camera* DrawCamera() const { return camera_; }
    const glm::mat4& ViewMatrix() const { return view_; }
    const glm::mat4& ProjectionMatrix() const { return projection_; }
    // What the screen is cleared to: the camera's background, black without one.
    const Color& Background() const { return background_; }
    // Mesh displays that took part in the last list, seen or not.
    std::size_t MeshMembers() const { return meshMembers_.size(); }

private:
    friend class Engine;
    explicit RenderSystem(Engine& engine);

    // A display that takes part while the structure stays as it is: enabled,
    // on an active object, neither of them on its way out.
    struct Member {
        SceneObject* object = nullptr;
        SpriteDisplay* display = nullptr;
    };

    struct MeshMember {
        SceneObject* object = nullptr;
        MeshDisplay* display = nullptr;
    };

    void Build(Engine& engine);
    void BuildWorld();
    void BuildSprites();
    void FindMembers(const Engine& engine);

    Engine* engine_;
    bool warnedNoCamera_ = false;
    bool drawn_ = true;
    const Camera* camera_ = nullptr;
    glm::mat4 view_{1.0f};
    glm::mat4 projection_{1.0f};
    Color background_ = Color::Black();
    WorldLight light_;
    std::vector<SpriteDraw> draws_;        // reused every frame
    std::vector<MeshDraw> meshDraws_;      // reused every frame
    StructureStamp found_;                 // the structure members were found in
    std::vector<Member> members_;          // in discovery order, then component order
    std::vector<MeshMember> meshMembers_;  // the same
};

}  // namespace engine
