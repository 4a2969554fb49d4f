#pragma once

#include <vector>

#include "collect_run/ScorePoint.h"
#include "engine/core/Component.h"

namespace KAV {

// The score point catalogue. Random spawn points draw from its first 16
// entries, so a catalogue used with them holds at least 16.
//
// Authored as a template ("CollectRun/ScorePointSO") that a run scene places,
// rather than as a data asset: each entry's `buffEffect` calls the effect
// operations, and an editor-bound call needs an object to call on. The
// template's root carries the EffectOperation the entries call; those
// operations act on the scene's rules and spawner, whichever object runs them.
class ScorePointScriptObject : public engine::Component {
public:
    std::vector<ScorePoint> scorePoints;
};

}  // namespace KAV
