#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/data/Registration.h"

namespace engine {

namespace {

// Cameras that are enabled and active, in the order they became so. Main()
// is asked for every frame and on every pointer event, so it reads this
// short list instead of walking every object.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Forget(Camera* camera) {
    std::erase(EnabledCameras(), camera);
}

constexpr float kMinFieldOfView = 0.01f;
constexpr float kMaxFieldOfView = 179.0f;
constexpr float kMinSize = 1e-4f;
constexpr float kMinNear = 1e-4f;
constexpr float kTinyDepth = 1e-6f;

}  // namespace

Camera::~Camera() {
    Forget(this);
}

void Camera::OnEnable() {
    auto& cameras = EnabledCameras();
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end())
        cameras.push_back(this);
}

void Camera::OnDisable() {
    Forget(this);
}

float Camera::Aspect() const {
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

// A perspective camera needs a near plane in front of it and a far plane
// behind that; an orthographic one takes any planes as long as they differ.
float Camera::NearPlane() const {
    if (!std::isfinite(nearClip))
        return orthographic ? 0.0f : kMinNear;
    return orthographic ? nearClip : std::max(nearClip, kMinNear);
}

float Camera::FarPlane() const {
    const float n = NearPlane();
    if (!std::isfinite(farClip) || farClip <= n)
        return n + 1.0f;
    return farClip;
}

glm::mat4 Camera::ViewMatrix() const {
    // The camera's frame is its object's rotation and position: with +z
    // forward the object's axes are the view axes already, so the view is
    // the inverse rigid transform.
    const glm::quat rotation = glm::normalize(Object().Rotation());
    const glm::mat4 inverseRotation = glm::mat4_cast(glm::conjugate(rotation));
    return glm::translate(inverseRotation, -Object().Position());
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    const float n = NearPlane();
    const float f = FarPlane();
    if (orthographic) {
        const float halfHeight = std::isfinite(orthographicSize) && orthographicSize > kMinSize
                                     ? orthographicSize
                                     : kMinSize;
        const float halfWidth = halfHeight * aspect;
        return glm::orthoLH_ZO(-halfWidth, halfWidth, -halfHeight, halfHeight, n, f);
    }
    const float fov = std::isfinite(fieldOfView)
                          ? std::clamp(fieldOfView, kMinFieldOfView, kMaxFieldOfView)
                          : 60.0f;
    return glm::perspectiveLH_ZO(glm::radians(fov), aspect, n, f);
}

glm::vec3 Camera::WorldToScreen(const glm::vec3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    float w = clip.w;  // the view depth for perspective, 1 for orthographic
    // A point in the camera's own plane has no projection; nudging it keeps
    // the numbers finite (far off-screen) instead of dividing by zero.
    if (std::abs(w) < kTinyDepth)
        w = std::copysign(kTinyDepth, w);
    const glm::vec2 ndc = glm::vec2(clip) / w;
    const glm::vec2 size(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    const glm::vec2 pixels = (ndc * 0.5f + 0.5f) * size;
    return {pixels.x, pixels.y, view.z};
}

glm::vec3 Camera::ScreenToWorld(const glm::vec3& screen) const {
    const glm::vec2 size(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    const glm::vec2 ndc = glm::vec2(screen) / size * 2.0f - 1.0f;
    const glm::mat4 projection = ProjectionMatrix();
    const float depth = screen.z;
    // Rebuild the clip-space point that a view point at `depth` projects to,
    // then undo the projection and the view.
    const float w = orthographic ? 1.0f : depth;
    const float clipZ = projection[2][2] * depth + projection[3][2];
    const glm::vec4 clip(ndc * w, clipZ, w);
    glm::vec4 view = glm::inverse(projection) * clip;
    if (std::abs(view.w) > kTinyDepth)
        view /= view.w;
    view.w = 1.0f;
    return glm::vec3(glm::inverse(ViewMatrix()) * view);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    const float n = NearPlane();
    const glm::vec3 nearPoint = ScreenToWorld({screen.x, screen.y, n});
    const glm::vec3 farther = ScreenToWorld({screen.x, screen.y, n + 1.0f});
    glm::vec3 direction = farther - nearPoint;
    const float length = glm::length(direction);
    direction = length > 0.0f ? direction / length : Object().Forward();
    return {nearPoint, direction};
}

Camera* Camera::Main() {
    if (!Engine::HasCurrent())
        return nullptr;
    const Engine* engine = &Engine::Current();
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    // Discovery order decides between candidates, whatever order they were
    // enabled in.
    auto earlier = [](const Camera* a, const Camera* b) {
        return b == nullptr || a->Object().DiscoveryIndex() < b->Object().DiscoveryIndex();
    };
    for (Camera* c : EnabledCameras()) {
        if (c->IsDestroyed() || !c->IsActiveAndEnabled() || &c->GetEngine() != engine)
            continue;
        if (earlier(c, first))
            first = c;
        if (c->Object().CompareTag("MainCamera") && earlier(c, tagged))
            tagged = c;
    }
    return tagged ? tagged : first;
}

KAV_REGISTER(Camera, "Camera",
             .Field("orthographic", &Camera::orthographic)
                 .Field("fieldOfView", &Camera::fieldOfView)
                 .Field("orthographicSize", &Camera::orthographicSize)
                 .Field("nearClip", &Camera::nearClip)
                 .Field("farClip", &Camera::farClip)
                 .Field("background", &Camera::background));

}  // namespace engine
