#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteDisplay.h"

namespace engine {

namespace {

std::vector<RenderSystem*>& Systems() {
    static std::vector<RenderSystem*> systems;
    return systems;
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(&engine) {
    if (Of(engine)) {
        // Two lists for one screen would draw everything twice.
        Log::Error("this engine already has a render system; the second one stays idle");
        return;
    }
    Systems().push_back(this);
    engine.AddService(FramePhase::Render, this);
    registered_ = true;
}

RenderSystem::~RenderSystem() {
    if (!registered_)
        return;
    std::erase(Systems(), this);
    engine_->RemoveService(FramePhase::Render, this);
}

RenderSystem* RenderSystem::Of(const Engine& engine) {
    for (RenderSystem* s : Systems())
        if (s->engine_ == &engine)
            return s;
    return nullptr;
}

void RenderSystem::RunPhase(FramePhase phase, Engine& engine) {
    if (phase == FramePhase::Render)
        Build(engine);
}

void RenderSystem::Build(Engine& engine) {
    // clear() keeps the capacity: after the first frames the list no longer
    // allocates.
    draws_.clear();
    camera_ = Camera::Main();
    if (!camera_) {
        if (!warnedNoCamera_)
            Log::Warning("no enabled camera: the world is not drawn");
        warnedNoCamera_ = true;
        return;
    }
    warnedNoCamera_ = false;

    const glm::mat4 view = camera_->ViewMatrix();
    const float nearClip = camera_->NearPlane();
    const float farClip = camera_->FarPlane();
    std::array<glm::vec3, 4> corners;
    std::uint32_t sequence = 0;
    // Objects() is in discovery order, and so is each object's component list.
    for (const auto& object : engine.Objects()) {
        if (object->IsDestroyed() || object->PendingDestroy() || !object->ActiveInHierarchy())
            continue;
        for (const auto& component : object->Components()) {
            auto* display = dynamic_cast<SpriteDisplay*>(component.get());
            if (!display || display->IsDestroyed() || display->PendingDestroy() ||
                !display->IsActiveAndEnabled() || !display->WorldCorners(corners))
                continue;
            // A quad reaching behind the near plane would project inside out;
            // it is left out whole, as is one entirely beyond the far plane.
            bool crossesNear = false;
            bool allBeyondFar = true;
            SpriteDraw draw;
            for (int i = 0; i < 4; ++i) {
                const glm::vec3 screen = camera_->WorldToScreen(corners[i]);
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
            draw.depth = (view * glm::vec4(object->Position(), 1.0f)).z;
            draw.color = display->color;
            draw.textureOffset = display->textureOffset;
            draw.sortingOrder = display->sortingOrder;
            draw.sequence = sequence++;
            draws_.push_back(std::move(draw));
        }
    }
    std::sort(draws_.begin(), draws_.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
        if (a.sortingOrder != b.sortingOrder)
            return a.sortingOrder < b.sortingOrder;
        return a.sequence < b.sequence;
    });
}

}  // namespace engine
