/*
 * Registers the run's stage enumeration and the one-field record that carries it with the engine's
 * data layer, each stage under a text name.
 */
#include "collect_run/SystemStage.h"

#include "engine/data/Registration.h"

KAV_REGISTER_ENUM(KAV::SystemStage::GameStageType, "GameStageType",
                  {{"Playing", KAV::SystemStage::GameStageType::Playing},
                   {"Pause", KAV::SystemStage::GameStageType::Pause},
                   {"GameOver", KAV::SystemStage::GameStageType::GameOver}});

KAV_REGISTER_RECORD(KAV::SystemStage, "SystemStage", .Field("stage", &KAV::SystemStage::stage));
