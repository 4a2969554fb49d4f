#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MeshDisplay.h"
#include "engine/render/SpriteDisplay.h"
#include "engine/render/WorldBox.h"

namespace engine {

namespace {

// Camera::WorldToScreen works the camera's view and projection out afresh on
// every call, walking up the camera's parents each time. A list projects
// four corners of every sprite through a camera that cannot move while the
// list is built, so here they are worked out once per list. The arithmetic
// after that is WorldToScreen's, step for step, so every corner lands where
// WorldToScreen puts it (a test holds the two together).
class FrameProjection {
public:
    explicit FrameProjection(const Camera& camera)
        : view_(camera.ViewMatrix()),
          projection_(camera.ProjectionMatrix()),
          size_(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) {}

    const glm::mat4& View() const { return view_; }

    glm::vec3 WorldToScreen(const glm::vec3& world) const {
        const glm::vec4 view = view_ * glm::vec4(world, 1.0f);
        const glm::vec4 clip = projection_ * view;
        float w = clip.w;
        // As WorldToScreen does: a point in the camera's own plane is nudged
        // off it rather than divided by zero.
        constexpr float kTinyDepth = 1e-6f;
        if (std::abs(w) < kTinyDepth)
            w = std::copysign(kTinyDepth, w);
        const glm::vec2 ndc = glm::vec2(clip) / w;
        const glm::vec2 pixels = (ndc * 0.5f + 0.5f) * size_;
        return {pixels.x, pixels.y, view.z};
    }

private:
    glm::mat4 view_;
    glm::mat4 projection_;
    glm::vec2 size_;
};

}  // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(&engine) {
    engine.AddService(FramePhase::Render, this);
}

RenderSystem::~RenderSystem() {
    engine_->RemoveService(FramePhase::Render, this);
}

void RenderSystem::RunPhase(FramePhase phase, Engine& engine) {
    if (phase == FramePhase::Render)
        Build(engine);
}

void RenderSystem::SetDrawn(bool drawn) {
    drawn_ = drawn;
    if (!drawn_) {
        // Nothing may hold on to assets or to a camera for a list that is
        // not drawn.
        draws_.clear();
        meshDraws_.clear();
        camera_ = nullptr;
    }
}

void RenderSystem::Build(Engine& engine) {
    if (!drawn_)
        return;
    // clear() keeps the capacity: after the first frames the lists no
    // longer allocate.
    draws_.clear();
    meshDraws_.clear();
    if (found_ != engine.Structure())
        FindMembers(engine);
    camera_ = Camera::Main();
    if (!camera_) {
        background_ = Color::Black();
        // A scene without a world (a menu, the first scene) needs no camera.
        if (!warnedNoCamera_ && (!members_.empty() || !meshMembers_.empty())) {
            Log::Warning("no enabled camera: the world is not drawn");
            warnedNoCamera_ = true;
        }
        return;
    }
    warnedNoCamera_ = false;
    view_ = camera_->ViewMatrix();
    projection_ = camera_->ProjectionMatrix();
    background_ = camera_->background;
    BuildWorld();
    BuildSprites();
}

void RenderSystem::BuildWorld() {
    if (meshMembers_.empty())
        return;
    light_ = WorldLight{};
    if (const engine::Light* light = engine::Light::Main()) {
        light_.direction = light->Direction();
        const float i = std::isfinite(light->intensity) ? std::max(light->intensity, 0.0f) : 0.0f;
        light_.color = {light->color.r * i, light->color.g * i, light->color.b * i, 1.0f};
        light_.ambient = light->ambient;
    }
    const Frustum frustum(projection_ * view_);
    glm::vec3 min;
    glm::vec3 max;
    for (const MeshMember& member : meshMembers_) {
        const MeshDisplay* display = member.display;
        const std::shared_ptr<Mesh>& mesh = display->DrawnMeshShared();
        if (!mesh)
            continue;
        const glm::mat4& world = member.object->WorldMatrix();
        WorldBox::Transform(world, mesh->boundsMin, mesh->boundsMax, min, max);
        if (!frustum.Intersects(min, max))
            continue;
        const Material& material = display->DrawnMaterial();
        MeshDraw& draw = meshDraws_.emplace_back();
        draw.mesh = mesh;
        draw.texture = material.texture;
        draw.world = world;
        draw.color = {material.color.r * display->color.r, material.color.g * display->color.g,
                      material.color.b * display->color.b, material.color.a * display->color.a};
        draw.tiling = material.tiling;
        draw.textureOffset = material.textureOffset + display->textureOffset;
        draw.depth = (view_ * glm::vec4((min + max) * 0.5f, 1.0f)).z;
        draw.lit = material.lit;
        draw.mirrored = glm::determinant(glm::mat3(world)) < 0.0f;
    }
}

void RenderSystem::BuildSprites() {
    if (members_.empty())
        return;
    const FrameProjection projection(*camera_);
    const glm::mat4& view = projection.View();
    const float nearClip = camera_->NearPlane();
    const float farClip = camera_->FarPlane();
    std::array<glm::vec3, 4> corners;
    std::uint32_t sequence = 0;
    for (const Member& member : members_) {
        SpriteDisplay* display = member.display;
        if (!display->WorldCorners(corners))
            continue;
        // A quad reaching behind the near plane would project inside out;
        // it is left out whole, as is one entirely beyond the far plane.
        bool crossesNear = false;
        bool allBeyondFar = true;
        SpriteDraw draw;
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 screen = projection.WorldToScreen(corners[i]);
            crossesNear = crossesNear || screen.z < nearClip;
            allBeyondFar = allBeyondFar && screen.z > farClip;
            draw.corners[i] = glm::vec2(screen);
        }
        if (crossesNear || allBeyondFar)
            continue;
        draw.min = draw.max = draw.corners[0];
        for (const glm::vec2& c : draw.corners) {
            draw.min = glm::min(draw.min, c);
            draw.max = glm::max(draw.max, c);
        }
        draw.display = display;
        draw.sprite = display->sprite;
        draw.depth = (view * glm::vec4(member.object->Position(), 1.0f)).z;
        draw.color = display->color;
        draw.textureOffset = display->textureOffset;
        draw.sortingOrder = display->sortingOrder;
        draw.sequence = sequence++;
        draws_.push_back(std::move(draw));
    }
    std::sort(draws_.begin(), draws_.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
        if (a.sortingOrder != b.sortingOrder)
            return a.sortingOrder < b.sortingOrder;
        return a.sequence < b.sequence;
    });
}

void RenderSystem::FindMembers(const Engine& engine) {
    members_.clear();
    meshMembers_.clear();
    const auto takesPart = [](const Component* c) {
        return !c->IsDestroyed() && !c->PendingDestroy() && c->IsActiveAndEnabled();
    };
    // Objects() is in discovery order, and so is each object's component list.
    for (const auto& object : engine.Objects()) {
        if (object->IsDestroyed() || object->PendingDestroy() || !object->ActiveInHierarchy())
            continue;
        for (const auto& component : object->Components()) {
            if (auto* display = dynamic_cast<SpriteDisplay*>(component.get())) {
                if (takesPart(display))
                    members_.push_back({object.get(), display});
            } else if (auto* mesh = dynamic_cast<MeshDisplay*>(component.get())) {
                if (takesPart(mesh))
                    meshMembers_.push_back({object.get(), mesh});
            }
        }
    }
    found_ = engine.Structure();
}

}  // namespace engine
