#include "shell/screens/Game_UI.h"

#include "engine/data/Registration.h"

KAV_REGISTER(KAV::Game_UI, "Game_UI", .Extends<KAV::UIBase>());
