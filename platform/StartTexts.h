#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ad_frame/AdParamScriptObject.h"
#include "ad_frame/StartAllData.h"

namespace engine {
class SceneObject;
}

namespace KAV {

// What the startup screens share: their texts come from the first parameter
// set of the ad parameter asset ("广告参数SO"), and they show, hide and fill
// authored parts that may be missing (a part that is not there is skipped).
class StartTexts {
public:
    StartTexts() = delete;

    static constexpr const char* kMissingAsset = "广告参数SO没找到";

    // Loads the asset into `asset` when it is unassigned (or always, with
    // `reload`) and gives the first parameter set's startup texts. Null when
    // the asset cannot be loaded (the error line "广告参数SO没找到") or has no
    // parameter set (the asset's own error line).
    static const ADFrame::StartAllData* Load(std::shared_ptr<ADFrame::AdParamScriptObject>& asset,
                                             bool reload = false);

    // Every occurrence of `from` in `text` by `to`.
    static void ReplaceAll(std::string& text, std::string_view from, std::string_view to);
    // The first object named `name` below `from` (not `from` itself), depth
    // first, active or not; null when there is none.
    static engine::SceneObject* FindBelow(const engine::SceneObject* from, std::string_view name);
    // Shows or hides `object` when there is one.
    static void Show(engine::SceneObject* object, bool shown);
    // Sets the text of the Text on `object` when there is one.
    static void SetText(engine::SceneObject* object, const std::string& text);
};

}  // namespace KAV
