#include "music_stage/UITrigger.h"

#include "engine/data/Registration.h"
#include "music_stage/MusicObjectDataSO.h"

namespace KAV {

void UITrigger::OnCreate() {
    Register(ServiceScope::Scene);
}

void UITrigger::OnDestroy() {
    Unregister();
}

void UITrigger::UpdateUISprites(const MusicObjectDataSO* musicData) {
    if (!musicData)
        return;
    for (UIElement& element : uiElements) {
        std::shared_ptr<engine::Sprite> sprite =
            GetSpriteFromMusicData(musicData, element.spriteName);
        if (sprite && element.targetImage)
            element.targetImage->sprite = std::move(sprite);
    }
}

std::shared_ptr<engine::Sprite> UITrigger::GetSpriteFromMusicData(
    const MusicObjectDataSO* musicData, std::string_view spriteName) const {
    return musicData ? musicData->GetUISprite(spriteName) : nullptr;
}

}  // namespace KAV

KAV_REGISTER_RECORD(KAV::UITrigger::UIElement, "UITrigger.UIElement",
                    .Field("targetImage", &KAV::UITrigger::UIElement::targetImage)
                        .Field("spriteName", &KAV::UITrigger::UIElement::spriteName));

KAV_REGISTER(KAV::UITrigger, "UITrigger", .Field("uiElements", &KAV::UITrigger::uiElements));
