#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Resources.h"

namespace engine {

// Named states, each playing one clip at its own speed, and the state an
// animator starts in. Animators switch states by name.
class AnimatorController : public Asset {
public:
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;  // never null in a loaded controller
        float speed = 1.0f;
    };

    std::string name;
    std::vector<State> states;
    std::string defaultState;  // empty: the first state

    const State* Find(std::string_view stateName) const;
    // The state an animator starts in; null only for a controller without states.
    const State* Default() const;
};

}  // namespace engine
