#include "shell/screens/Pause_UI.h"

#include "engine/data/Registration.h"

KAV_REGISTER(KAV::Pause_UI, "Pause_UI", .Extends<KAV::UIBase>());
