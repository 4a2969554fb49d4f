#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace KAV {

// Spins its object about its own axes; with `isLoop` it swings, turning the
// other way every `changeDirectionTime` seconds of game time.
class RotateObject : public engine::Component {
public:
    void OnUpdate() override;

    bool isLoop = false;
    glm::vec3 rotationSpeed{0.0f};  // degrees per second about the local axes
    float changeDirectionTime = 3.0f;

    bool Reversed() const { return reverse; }

private:
    bool reverse = false;
    // Game time counts from the application's start, so in a scene entered
    // later than changeDirectionTime the first reversal comes on the first
    // frame.
    float lastChangeTime = 0.0f;
};

}  // namespace KAV
