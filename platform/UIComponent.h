#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace KAV {

// The entry screen on the entry object's "Canvas": the notice page, the
// protocol page and the channel start chain that ends by loading the main
// scene. What the bridge and the scene loader use of it is here: the entry
// object's root (`mysdk`, kept across scene changes) and the notice page
// (`pag_Advise`, shown while a scene loads). The pages and the start chain
// come with the startup screens.
class UIComponent : public engine::Component {
public:
    engine::Ref<engine::SceneObject> mysdk;
    engine::Ref<engine::SceneObject> pag_Advise;

    // Called once by GameEntry before the first frame.
    void OnShow();
};

}  // namespace KAV
