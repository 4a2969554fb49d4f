#pragma once

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshPrimitive.h"

namespace engine {

class CharacterController;

// A figure built from primitives for a CharacterController on the same
// object, posed every frame from what the controller is doing, so a player
// can tell: idle (breathing), walk and run (legs and arms swing with the
// steps, wider when running), jump (arms up, legs tucked), crouch (lower,
// leaning forward), roll (tucked, tumbling forward once).
//
// The figure is a tree of child objects under "Figure": a "Tumble" pivot at
// the body's centre (the roll turns it), "Hips" with "Torso" and the
// "Head", shoulders "ArmL"/"ArmR" and hips "LegL"/"LegR" whose limbs hang
// from their joints. Sizes follow the controller's standing height.
class CharacterFigure : public Component {
public:
    // --- Authored settings -------------------------------------------------
    Color bodyColor{0.2f, 0.45f, 0.85f, 1.0f};
    Color headColor{0.98f, 0.82f, 0.68f, 1.0f};
    Color limbColor{0.15f, 0.2f, 0.35f, 1.0f};
    // How quickly joints follow their pose (per second).
    float poseSmoothing = 20.0f;

    CharacterFigure() = default;
    CharacterFigure(const CharacterFigure& other);
    ~CharacterFigure() override = default;

    void OnCreate() override;
    void OnLateUpdate() override;

    // The joints, for tests and for games that dress the figure.
    SceneObject* Part(const char* name) const;

    // The pose the figure is in, as the joints' angles in degrees about
    // their x axis (positive swings forward-down for limbs) and the hips'
    // height above the feet.
    struct Pose {
        float legL = 0.0f;
        float legR = 0.0f;
        float armL = 0.0f;
        float armR = 0.0f;
        float armSpread = 8.0f;  // arms out to the sides, degrees about z
        float lean = 0.0f;       // the body forward, degrees
        float hips = 0.0f;       // hip height above the feet
        float tumble = 0.0f;     // the roll, degrees
        float breathe = 1.0f;    // torso height factor
    };
    const Pose& CurrentPose() const { return pose_; }
    // The pose the controller's state asks for now.
    Pose WantedPose() const;

private:
    void Build();
    bool Adopt();
    SceneObject* MakePart(const char* name, SceneObject* parent, const glm::vec3& at);
    void Dress(SceneObject* part, MeshPrimitive shape, const glm::vec3& size,
               const glm::vec3& offset, const Color& color);
    void Apply();
    CharacterController* Controller() const;

    float standHeight_ = 1.8f;
    float hipHeight_ = 0.85f;
    Pose pose_;
    mutable Ref<CharacterController> controller_;
    Ref<SceneObject> figure_;
    Ref<SceneObject> tumble_;
    Ref<SceneObject> hips_;
    Ref<SceneObject> torso_;
    Ref<SceneObject> head_;
    Ref<SceneObject> armL_;
    Ref<SceneObject> armR_;
    Ref<SceneObject> legL_;
    Ref<SceneObject> legR_;
};

}  // namespace engine
