#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Service.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace KAV {

class MusicObjectDataSO;

// Re-skins the stage's interface for the selected version: each element's
// image takes the version's sprite of the element's name. One per stage.
class UITrigger : public engine::Component, public Service<UITrigger> {
public:
    struct UIElement {
        engine::Ref<engine::Image> targetImage;
        std::string spriteName;
    };

    std::vector<UIElement> uiElements;

    void OnCreate() override;
    void OnDestroy() override;

    // Every element whose name the version supplies shows that sprite; the
    // others keep what they have.
    void UpdateUISprites(const MusicObjectDataSO* musicData);
    std::shared_ptr<engine::Sprite> GetSpriteFromMusicData(const MusicObjectDataSO* musicData,
                                                           std::string_view spriteName) const;
};

}  // namespace KAV
