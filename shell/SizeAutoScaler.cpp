/*
 * Resizes a UI rectangle to fit its active children laid out as equal cells, along whichever axes
 * are switched on.
 */
#include "shell/SizeAutoScaler.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/ui/UIRect.h"

namespace KAV {

void SizeAutoScaler::AdjustSize() {
    int count = 0;
    for (const engine::SceneObject* child : Object().Children())
        count += child->ActiveSelf() ? 1 : 0;
    engine::Log::Info("childCount: " + std::to_string(count));
    engine::UIRect* rect = GetComponent<engine::UIRect>();
    if (!rect)
        return;
    // Three active children at a childWidth of 100 give a width of 300, while the height keeps its
    // old value with adjustHeight off. No active child gives 0 on an adjusted axis. Nothing is
    // added for gaps or padding.
    const float n = static_cast<float>(count);
    rect->sizeDelta = {adjustWidth ? childWidth * n : rect->sizeDelta.x,
                       adjustHeight ? childHeight * n : rect->sizeDelta.y};
}

}  // namespace KAV

KAV_REGISTER(KAV::SizeAutoScaler, "SizeAutoScaler",
             .Field("childWidth", &KAV::SizeAutoScaler::childWidth)
                 .Field("childHeight", &KAV::SizeAutoScaler::childHeight)
                 .Field("adjustWidth", &KAV::SizeAutoScaler::adjustWidth)
                 .Field("adjustHeight", &KAV::SizeAutoScaler::adjustHeight)
                 .Operation("AdjustSize", &KAV::SizeAutoScaler::AdjustSize));
