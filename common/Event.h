#pragma once

#include "engine/core/Event.h"

namespace KAV {

// The game's events are the engine's one event type.
template <class... Args>
using Event = engine::Event<Args...>;

}  // namespace KAV
