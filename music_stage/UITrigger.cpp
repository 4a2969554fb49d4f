/*
 * Puts a stage version's sprites on the interface images and scene displays listed in this
 * component, looking each one up by its name in the music data it is given. It is registered as a
 * scene service from creation until destruction. A name without a sprite leaves the current one in
 * place.
 */
#include "music_stage/UITrigger.h"

#include "engine/data/Registration.h"
#include "engine/ui/Button.h"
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
        // Runs even when the plain sprite was not found, since the "On" sprite is looked up
        // separately.
        ReskinOnLook(musicData, element);
    }
    for (SceneElement& element : sceneElements) {
        std::shared_ptr<engine::Sprite> sprite =
            GetSpriteFromMusicData(musicData, element.spriteName);
        if (sprite && element.targetDisplay)
            element.targetDisplay->sprite = std::move(sprite);
    }
}

// For an image that shares its object with a button, an element named "Play" also looks up
// "PlayOn" for the button's on state. Without a button or such a sprite, nothing changes.
void UITrigger::ReskinOnLook(const MusicObjectDataSO* musicData, const UIElement& element) {
    if (!element.targetImage)
        return;
    engine::Button* button = element.targetImage->GetComponent<engine::Button>();
    if (!button)
        return;
    if (std::shared_ptr<engine::Sprite> on =
            GetSpriteFromMusicData(musicData, element.spriteName + "On"))
        button->onSprite = std::move(on);
}

std::shared_ptr<engine::Sprite> UITrigger::GetSpriteFromMusicData(
    const MusicObjectDataSO* musicData, std::string_view spriteName) const {
    return musicData ? musicData->GetUISprite(spriteName) : nullptr;
}

}  // namespace KAV

// The quoted names are separate from the C++ members, so renaming a member leaves the registered
// name as it was.
KAV_REGISTER_RECORD(KAV::UITrigger::UIElement, "UITrigger.UIElement",
                    .Field("targetImage", &KAV::UITrigger::UIElement::targetImage)
                        .Field("spriteName", &KAV::UITrigger::UIElement::spriteName));

KAV_REGISTER_RECORD(KAV::UITrigger::SceneElement, "UITrigger.SceneElement",
                    .Field("targetDisplay", &KAV::UITrigger::SceneElement::targetDisplay)
                        .Field("spriteName", &KAV::UITrigger::SceneElement::spriteName));

KAV_REGISTER(KAV::UITrigger, "UITrigger",
             .Field("uiElements", &KAV::UITrigger::uiElements)
                 .Field("sceneElements", &KAV::UITrigger::sceneElements));
