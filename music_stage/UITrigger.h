#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Service.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteDisplay.h"
#include "engine/ui/Image.h"

namespace KAV {

class MusicObjectDataSO;

// Re-skins the stage's interface for the selected version: each element's
// image takes the version's sprite of the element's name, and a button on
// it takes the sprite named like it with "On" added as its on look. The
// stage's scenery (the wall and floor behind the performers) is re-skinned
// the same way through its sprite displays. One per stage.
class UITrigger : public engine::Component, public Service<UITrigger> {
public:
    struct UIElement {
        engine::Ref<engine::Image> targetImage;
        std::string spriteName;
    };

    // A sprite display of the stage's scenery and the name of its sprite.
    struct SceneElement {
        engine::Ref<engine::SpriteDisplay> targetDisplay;
        std::string spriteName;
    };

    std::vector<UIElement> uiElements;
    std::vector<SceneElement> sceneElements;

    void OnCreate() override;
    void OnDestroy() override;

    // Every element whose name the version supplies shows that sprite; the
    // others keep what they have.
    void UpdateUISprites(const MusicObjectDataSO* musicData);
    std::shared_ptr<engine::Sprite> GetSpriteFromMusicData(const MusicObjectDataSO* musicData,
                                                           std::string_view spriteName) const;

private:
    void ReskinOnLook(const MusicObjectDataSO* musicData, const UIElement& element);
};

}  // namespace KAV
