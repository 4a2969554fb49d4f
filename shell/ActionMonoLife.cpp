/*
 * Registers the component and its five events by name, so scene data can fill them; the invoking
 * itself is inline in the header.
 */
#include "shell/ActionMonoLife.h"

#include "engine/data/Registration.h"

KAV_REGISTER(KAV::ActionMonoLife, "ActionMonoLife",
             .Field("AwakeAction", &KAV::ActionMonoLife::AwakeAction)
                 .Field("OnEnableAction", &KAV::ActionMonoLife::OnEnableAction)
                 .Field("StartAction", &KAV::ActionMonoLife::StartAction)
                 .Field("OnDisableAction", &KAV::ActionMonoLife::OnDisableAction)
                 .Field("OnDestroyAction", &KAV::ActionMonoLife::OnDestroyAction));
