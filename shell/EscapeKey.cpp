/*
 * Remembers the engine and frame of the last taken press, so later callers in that frame get
 * false.
 */
#include "shell/EscapeKey.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace KAV {

bool EscapeKey::Take() {
    if (!engine::Engine::HasCurrent() || !engine::Input::GetKeyDown(kName))
        return false;
    const std::uint64_t engine = engine::Engine::Current().Structure().engine;
    const std::uint64_t frame = engine::Time::FrameCount();
    // Frame numbers can repeat in another engine, so both must match.
    if (engine == takenEngine_ && frame == takenFrame_)
        return false;
    takenEngine_ = engine;
    takenFrame_ = frame;
    return true;
}

}  // namespace KAV
