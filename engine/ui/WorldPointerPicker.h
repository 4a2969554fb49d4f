#pragma once

#include <glm/vec2.hpp>

namespace engine {

class Engine;
class SceneObject;

// Finds the world object (a performer on the stage, say) under a screen
// point. A world object can be pointed at when it shows a sprite and
// carries an enabled component that handles pointer-downs on the same
// object; its hit area is the screen rectangle around its sprite's world
// bounds as the main camera sees them. Of several under the point the
// top-most wins: the highest sorting order, then the nearest to the camera,
// then the one found last (drawn last).
class WorldPointerPicker {
public:
    SceneObject* Pick(const Engine& engine, glm::vec2 point) const;
};

}  // namespace engine
