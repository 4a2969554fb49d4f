#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "music_stage/MusicObjectData.h"
#include "music_stage/UISprites.h"

namespace KAV {

// One version of the music stage, authored as a data asset: its interface
// sprites, the hover look of empty performers and its music objects. Read
// only while the game runs.
class MusicObjectDataSO : public engine::Asset {
public:
    std::vector<UISprites> uiSprites;
    std::shared_ptr<engine::Sprite> sprite_selected;
    std::vector<MusicObjectData> musicObjectDataList;

    // The first entry with exactly this id (case-sensitive), or none. The
    // lists are a few dozen entries long, so a scan beats keeping an index.
    const MusicObjectData* GetMusicObjectData(std::string_view id) const;
    // The sprite of the first interface entry with exactly this name, or none.
    std::shared_ptr<engine::Sprite> GetUISprite(std::string_view spriteName) const;
};

}  // namespace KAV
