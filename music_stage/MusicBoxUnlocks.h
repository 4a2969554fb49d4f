#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class PrefsStore;
class SceneObject;
}  // namespace engine

namespace KAV {

class DragHandler;

// The music boxes the player has unlocked (with a video), kept in the
// preferences store across runs: one integer key per box id,
// "MusicBoxUnlocked_<id>", 1 once unlocked. Before the stage's first frame
// it frees every box the store names; the video buttons' rewards call
// Unlock (one box) and UnlockAll. One per stage.
class MusicBoxUnlocks : public engine::Component {
public:
    static constexpr std::string_view UNLOCK_KEY_PREFIX = "MusicBoxUnlocked_";

    // A control that offers unlocks (authored, optional): it is hidden
    // once no box of the stage is locked any more, there being nothing
    // left for it to give.
    engine::Ref<engine::SceneObject> giftButton;

    void OnStart() override;

    // Frees the boxes of `id` and keeps the unlock.
    void Unlock(const std::string& id);
    // Frees every locked box and keeps each unlock.
    void UnlockAll();

    static std::string KeyFor(std::string_view id);
    static bool IsUnlocked(const engine::PrefsStore& prefs, std::string_view id);

private:
    // Unlocks the boxes of `id` and stores it; false when no box has it.
    bool Free(const std::string& id);
    // Makes the stored unlocks durable; hides the gift when it has nothing
    // left to give.
    void Keep();
    bool AnyLocked() const;
    void HideGiftWhenNothingIsLocked();
};

}  // namespace KAV
