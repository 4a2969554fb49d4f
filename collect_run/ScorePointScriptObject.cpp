/*
 * Registers the catalogue component, with its entry list as the one field.
 */
#include "collect_run/ScorePointScriptObject.h"

#include "engine/data/Registration.h"

KAV_REGISTER(KAV::ScorePointScriptObject, "ScorePointScriptObject",
             .Field("scorePoints", &KAV::ScorePointScriptObject::scorePoints));
