#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace KAV {

// Switches a panel to its Android variant: the web variant hides, the
// Android one shows (each when set).
class PlatformMono : public engine::Component {
public:
    engine::Ref<engine::SceneObject> WebGLGO;
    engine::Ref<engine::SceneObject> AndroidGO;

    void OnCreate() override { ShowAndroid(); }

    void ShowAndroid();
};

}  // namespace KAV
