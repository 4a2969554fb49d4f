#pragma once

#include "engine/core/Event.h"

namespace engine {

// Callbacks fired with a value: a toggle's new state, a slider's new value.
template <class T>
using ValueEvent = Event<T>;

}  // namespace engine
