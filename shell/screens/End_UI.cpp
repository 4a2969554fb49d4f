#include "shell/screens/End_UI.h"

#include "engine/data/Registration.h"

KAV_REGISTER(KAV::End_UI, "End_UI", .Extends<KAV::UIBase>());
