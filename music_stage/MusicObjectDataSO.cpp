/*
 * Looks up a stage version's music objects by id and its interface sprites by name, scanning each
 * list from the front.
 */
#include "music_stage/MusicObjectDataSO.h"

#include "engine/data/Registration.h"

namespace KAV {

// The pointer leads into musicObjectDataList, so it holds only while the asset lives and that list
// is not changed.
const MusicObjectData* MusicObjectDataSO::GetMusicObjectData(std::string_view id) const {
    for (const MusicObjectData& data : musicObjectDataList)
        if (data.id == id)
            return &data;
    return nullptr;
}

// A matching entry without a sprite ends the search and gives null, just like a missing name.
std::shared_ptr<engine::Sprite> MusicObjectDataSO::GetUISprite(std::string_view spriteName) const {
    for (const UISprites& entry : uiSprites)
        if (entry.spriteName == spriteName)
            return entry.sprite;
    return nullptr;
}

}  // namespace KAV

KAV_REGISTER_RECORD(
    KAV::UISprites, "UISprites",
    .Field("spriteName", &KAV::UISprites::spriteName).Field("sprite", &KAV::UISprites::sprite));

KAV_REGISTER_DATA_ASSET(KAV::MusicObjectDataSO, "MusicObjectDataSO",
                        .Field("uiSprites", &KAV::MusicObjectDataSO::uiSprites)
                            .Field("sprite_selected", &KAV::MusicObjectDataSO::sprite_selected)
                            .Field("musicObjectDataList",
                                   &KAV::MusicObjectDataSO::musicObjectDataList));
