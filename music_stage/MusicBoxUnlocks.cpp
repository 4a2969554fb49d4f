/*
 * Carries unlocks between the preferences store and the stage's boxes. At start the stored keys
 * are applied to boxes that are still locked; later unlocks go the other way, with Free changing
 * the boxes and writing the key, and Keep then saving the store. Both directions end by checking
 * whether the gift control still has something to offer.
 */
#include "music_stage/MusicBoxUnlocks.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/prefs/PrefsStore.h"
#include "music_stage/DragHandler.h"

namespace KAV {

namespace {

// The stored value of an unlocked box; any other value leaves it locked.
constexpr int kUnlocked = 1;

}  // namespace

std::string MusicBoxUnlocks::KeyFor(std::string_view id) {
    std::string key(UNLOCK_KEY_PREFIX);
    key += id;
    return key;
}

// A key that was never written reads as 0, so an unknown box counts as locked.
bool MusicBoxUnlocks::IsUnlocked(const engine::PrefsStore& prefs, std::string_view id) {
    return prefs.GetInt(KeyFor(id), 0) == kUnlocked;
}

void MusicBoxUnlocks::OnStart() {
    const engine::PrefsStore& prefs = GetEngine().Prefs();
    for (DragHandler* box : GetEngine().FindComponents<DragHandler>(true))
        if (box->isLock && IsUnlocked(prefs, box->id)) {
            box->UpdateLock(false);
            engine::Log::Info("[音乐盒] 已解锁的音乐盒 " + box->id);
        }
    HideGiftWhenNothingIsLocked();
}

// An id that matches no box stops before Keep, so nothing is written or saved for it.
void MusicBoxUnlocks::Unlock(const std::string& id) {
    if (!Free(id)) {
        engine::Log::Warning("[音乐盒] 没有音乐盒 " + id + ", 无法解锁");
        return;
    }
    Keep();
}

void MusicBoxUnlocks::UnlockAll() {
    for (DragHandler* box : GetEngine().FindComponents<DragHandler>(true))
        if (box->isLock)
            Free(box->id);
    // One save after the loop covers every key that Free wrote.
    Keep();
}

// The search goes on after a match because several boxes may share an id. The key is written once,
// and only if a box was found.
bool MusicBoxUnlocks::Free(const std::string& id) {
    bool found = false;
    for (DragHandler* box : GetEngine().FindComponents<DragHandler>(true))
        if (box->id == id) {
            found = true;
            box->UpdateLock(false);
        }
    if (found) {
        GetEngine().Prefs().SetInt(KeyFor(id), kUnlocked);
        engine::Log::Info("[音乐盒] 解锁音乐盒 " + id);
    }
    return found;
}

void MusicBoxUnlocks::Keep() {
    // An unlock stands for a watched video: on disk at once, power loss
    // included.
    GetEngine().Prefs().Save();
    HideGiftWhenNothingIsLocked();
}

bool MusicBoxUnlocks::AnyLocked() const {
    for (const DragHandler* box : GetEngine().FindComponents<DragHandler>(true))
        if (box->isLock)
            return true;
    return false;
}

// This only hides the control; nothing here shows it again.
void MusicBoxUnlocks::HideGiftWhenNothingIsLocked() {
    if (giftButton && !AnyLocked())
        giftButton->SetActive(false);
}

}  // namespace KAV

KAV_REGISTER(KAV::MusicBoxUnlocks, "MusicBoxUnlocks",
             .Field("giftButton", &KAV::MusicBoxUnlocks::giftButton)
                 .Operation("Unlock", &KAV::MusicBoxUnlocks::Unlock)
                 .Operation("UnlockAll", &KAV::MusicBoxUnlocks::UnlockAll));
