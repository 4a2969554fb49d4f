#pragma once

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Ray.h"

namespace engine {

// A view of the world onto the whole screen.
//
// Convention (left-handed, "forward is +z"): in its object's frame the camera
// looks along +z with +y up and +x to the right. A camera at (0, 0, -10) with
// no rotation looks at the origin and sees it at the screen centre; a point
// further along +z is further away. Screen space is the engine's: pixels,
// origin at the bottom-left corner, y up (see Screen). The object's scale
// does not change the view.
class Camera : public Component {
public:
    // Authored settings.
    bool orthographic = false;
    float fieldOfView = 60.0f;      // degrees, vertical; perspective only
    float orthographicSize = 5.0f;  // half the view's height in world units; orthographic only
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color background = Color::Black();  // what the host clears the screen to

    Camera() = default;
    Camera(const Camera& other) = default;
    ~Camera() override;

    void OnEnable() override;
    void OnDisable() override;

    // World point to screen: x, y in screen pixels, z the distance from the
    // camera along its view direction in world units. Points behind the
    // camera have z < 0 (their x, y are mirrored, as projection does).
    glm::vec3 WorldToScreen(const glm::vec3& world) const;
    // The inverse: screen x, y in pixels and z the distance along the view
    // direction give the world point.
    glm::vec3 ScreenToWorld(const glm::vec3& screen) const;
    // The ray from the near plane through a screen point (z is ignored).
    Ray ScreenPointToRay(const glm::vec3& screen) const;

    // World to the camera's own frame (x right, y up, z forward).
    glm::mat4 ViewMatrix() const;
    // Camera frame to clip space, depth 0..1 between the clip planes.
    glm::mat4 ProjectionMatrix() const;
    float Aspect() const;
    // The clip planes projection uses: the authored ones, made usable when
    // authored badly (a perspective near plane at or behind the camera, a
    // far plane not beyond the near one).
    float NearPlane() const;
    float FarPlane() const;

    // The first enabled camera (in discovery order) whose object is tagged
    // "MainCamera", else the first enabled camera, else null.
    static Camera* Main();
};

}  // namespace engine
