#pragma once

#include "engine/core/BoundEvent.h"

namespace KAV {

// Editor-bound events as game code names them.
using BoundEvent = engine::BoundEvent;

}  // namespace KAV
