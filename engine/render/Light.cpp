/*
 * Keeps a process-wide list of enabled lights and picks from it the one that lights the world.
 * OnEnable() adds a light once; OnDisable() and the destructor take it out, so no pointer outlives
 * its light. Main() then skips lights of other engines and inactive ones.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/Registration.h"

namespace engine {

namespace {

// Enabled lights, so Main() reads a short list instead of every object.
std::vector<Light*>& EnabledLights() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

Light::~Light() {
    // A light still enabled would leave a dangling pointer; erasing an absent one does nothing.
    std::erase(EnabledLights(), this);
}

void Light::OnEnable() {
    auto& lights = EnabledLights();
    if (std::find(lights.begin(), lights.end(), this) == lights.end())
        lights.push_back(this);
}

void Light::OnDisable() {
    std::erase(EnabledLights(), this);
}

glm::vec3 Light::Direction() const {
    const glm::vec3 forward = Object().Forward();
    const float length = glm::length(forward);
    return length > 1e-6f ? forward / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

Light* Light::Main() {
    if (!Engine::HasCurrent())
        return nullptr;
    const Engine* engine = &Engine::Current();
    Light* first = nullptr;
    for (Light* light : EnabledLights()) {
        if (light->IsDestroyed() || !light->IsActiveAndEnabled() || &light->GetEngine() != engine)
            continue;
        // The list is in enabling order, so the lowest index is searched for: 3 wins over 7 even
        // when enabled later.
        if (first == nullptr || light->Object().DiscoveryIndex() < first->Object().DiscoveryIndex())
            first = light;
    }
    return first;
}

KAV_REGISTER(Light, "Light",
             .Field("color", &Light::color)
                 .Field("intensity", &Light::intensity)
                 .Field("ambient", &Light::ambient)
                 .Operation("SetEnabled", &Light::SetEnabled));

}  // namespace engine
