#pragma once

#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"

namespace KAV {

// Turns its lifecycle moments into scene-authored events.
class ActionMonoLife : public engine::Component {
public:
    engine::BoundEvent AwakeAction;      // when created
    engine::BoundEvent OnEnableAction;   // each time it becomes enabled and active
    engine::BoundEvent StartAction;      // before its first frame
    engine::BoundEvent OnDisableAction;  // each time it becomes disabled or inactive
    engine::BoundEvent OnDestroyAction;  // when destroyed

    void OnCreate() override { AwakeAction.Invoke(); }
    void OnEnable() override { OnEnableAction.Invoke(); }
    void OnStart() override { StartAction.Invoke(); }
    void OnDisable() override { OnDisableAction.Invoke(); }
    void OnDestroy() override { OnDestroyAction.Invoke(); }
};

}  // namespace KAV
