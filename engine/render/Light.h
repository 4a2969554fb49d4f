#pragma once

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// A directional light, as the sun: it shines along its object's forward
// axis (+z) everywhere alike, at `intensity` times its colour, and adds
// `ambient` to every lit surface so the sides turned away are not black.
// The world has one: the first enabled light in discovery order.
class Light : public Component {
public:
    // Authored settings.
    Color color = Color::White();
    float intensity = 1.0f;
    Color ambient{0.35f, 0.35f, 0.4f, 1.0f};

    Light() = default;
    Light(const Light& other) = default;
    ~Light() override;

    void OnEnable() override;
    void OnDisable() override;

    // The unit direction the light travels in, in world space.
    glm::vec3 Direction() const;

    // The first enabled light (discovery order) of the current engine, or null.
    static Light* Main();
};

}  // namespace engine
