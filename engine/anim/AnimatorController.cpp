/*
 * Looks states up by name and picks the one to start in. The pointers returned point into the
 * states vector, so changing that vector can leave them dangling.
 */
#include "engine/anim/AnimatorController.h"

namespace engine {

const AnimatorController::State* AnimatorController::Find(std::string_view stateName) const {
    // With duplicate names the earliest entry wins.
    for (const State& s : states)
        if (s.name == stateName)
            return &s;
    return nullptr;
}

const AnimatorController::State* AnimatorController::Default() const {
    if (states.empty())
        return nullptr;
    if (defaultState.empty())
        return &states.front();
    const State* s = Find(defaultState);
    return s ? s : &states.front();
}

}  // namespace engine
