/*
 * Registers the three contact kinds with the data layer under their text names.
 */
#include "collect_run/TriggerType.h"

#include "engine/data/Registration.h"

KAV_REGISTER_ENUM(KAV::TriggerType, "TriggerType",
                  {{"Stay", KAV::TriggerType::Stay},
                   {"Enter", KAV::TriggerType::Enter},
                   {"Exit", KAV::TriggerType::Exit}});
