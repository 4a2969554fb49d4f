#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"

namespace engine {

// Keyframed properties of one object over time. Each property is optional:
// an object keeps whatever the clip does not animate.
//   position  an offset added to the object's authored local position
//   rotation  Euler degrees turned on top of the authored local rotation
//   scale     a multiplier of the authored local scale
//   sprite    which sprite the object's sprite display shows
// Values between keys are linear (Euler angles per axis, so 0 to 720 is two
// turns); sprites change at their keys. Before the first key a property holds
// the first key's value, after the last key the last one's.
class AnimationClip : public Asset {
public:
    struct VectorKey {
        float time = 0.0f;
        glm::vec3 value{0.0f};
    };
    struct SpriteKey {
        float time = 0.0f;
        std::string path;  // the sprite's resource path, as authored
        std::shared_ptr<Sprite> sprite;
    };

    // What the clip says at one moment; `has*` false for what it leaves alone.
    struct Pose {
        bool hasPosition = false;
        bool hasRotation = false;
        bool hasScale = false;
        bool hasSprite = false;
        glm::vec3 position{0.0f};
        glm::vec3 rotation{0.0f};
        glm::vec3 scale{1.0f};
        const std::shared_ptr<Sprite>* sprite = nullptr;  // into the clip's keys
    };

    std::string name;
    bool loop = true;     // false: plays once and holds its last pose
    float length = 0.0f;  // seconds
    // Keys in time order (times never decrease, none after `length`).
    std::vector<VectorKey> position;
    std::vector<VectorKey> rotation;
    std::vector<VectorKey> scale;
    std::vector<SpriteKey> sprite;

    // The clip time that playing for `elapsed` seconds reaches: wrapped into
    // [0, length) when looping, held in [0, length] when not.
    float ClipTime(double elapsed) const;
    // The pose at clip time `time` (see ClipTime). Allocates nothing.
    void Sample(float time, Pose& pose) const;
    // The last key time over all properties.
    float LastKeyTime() const;
};

}  // namespace engine
