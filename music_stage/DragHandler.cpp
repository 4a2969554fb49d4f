/*
 * Lets the player drag a music-box icon onto an empty performer and hands over the icon's id on
 * release. OnBeginDrag opens a drag, OnDrag moves the icon and keeps the nearest empty performer
 * in range as the hovered target, and OnEndDrag assigns to that target while the icon glides home.
 * isDragging gates the whole path, so drag events outside an open drag do nothing. A drag that
 * outlasts its timeout, or a disabled icon, takes the abort route, which restores the target's
 * look and assigns nothing.
 */
#include "music_stage/DragHandler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "music_stage/Character.h"
#include "music_stage/MusicGameManager.h"
#include "music_stage/MusicObjectDataSO.h"

namespace KAV {

namespace {

// The dark-mode box switches the background and never reaches a performer.
constexpr const char* kDarkModeId = "20";
// A performer holding this id is empty, the only kind that takes a music box.
constexpr const char* kEmptyId = "0";
constexpr float kReturnDuration = 0.25f;

float Now() {
    return static_cast<float>(engine::Time::GameTime());
}

}  // namespace

void DragHandler::OnCreate() {
    engine::SceneObject& self = Object();
    rectTransform = self.GetComponent<engine::UIRect>();
    canvasGroup = self.GetComponent<engine::CanvasGroup>();
    // Without a group of its own the dragged icon would keep taking the
    // pointer; one that passes hits through while dragged is what it needs.
    if (!canvasGroup)
        canvasGroup = self.AddComponent<engine::CanvasGroup>();
    image = self.GetComponent<engine::Image>();
    canvas = self.GetComponentInParent<engine::Canvas>();
    originalScale = self.LocalScale();
    if (rectTransform)
        originalPosition = rectTransform->anchoredPosition;
    if (self.ChildCount() > 0)
        lockObj = self.Child(0);
    if (!rectTransform)
        engine::Log::Warning("音乐盒子缺少 UIRect, 无法拖拽: " + self.Name());
}

// Writes back the home position and scale, so OnCreate must have captured them by then.
void DragHandler::OnEnable() {
    ResetPosition();
}

void DragHandler::OnUpdate() {
    ShowState();
    // Checks the same limit as DragTimeoutCheck. Whichever notices first clears isDragging, which
    // makes the other a no-op.
    if (isDragging && Now() - dragStartTime > dragTimeout)
        ForceEndDrag();
}

// Puts the icon home at once instead of gliding. The tasks are stopped first so that no glide
// writes the position afterwards, and a hovered performer gets its normal look back.
void DragHandler::OnDisable() {
    isDragging = false;
    StopTask(dragTimeoutTask);
    StopTask(returnToPositionTask);
    dragTimeoutTask = {};
    returnToPositionTask = {};
    Object().SetLocalScale(originalScale);
    SetPointerHits(true);
    if (rectTransform)
        rectTransform->anchoredPosition = originalPosition;
    ForgetTarget();
}

void DragHandler::Init() {
    CollectCharacters();
    const MusicObjectData* entry = CatalogueEntry();
    if (!entry)
        return;
    icon_selected = entry->icon_selected;
    icon_normal = entry->icon_normal;
}

void DragHandler::OnBeginDrag(const engine::PointerEvent& /*event*/) {
    // isSelected marks a box that a performer already holds. Character::PushThis clears it when
    // that performer is tapped, which makes the icon draggable again.
    if (isLock || isSelected)
        return;
    isDragging = true;
    dragStartTime = Now();
    // The drag's starting point is the icon's home from now on.
    if (rectTransform)
        originalPosition = rectTransform->anchoredPosition;
    SetPointerHits(false);
    // Scaling from originalScale rather than the current scale keeps repeated drags from
    // compounding.
    Object().SetLocalScale(originalScale * dragScale);
    // OnEndDrag leaves its timer running, so the old one must go here. With a timeout of 5 s, a
    // drag begun 4 s after an earlier one would otherwise be cut off after 1 s.
    StopTask(dragTimeoutTask);
    dragTimeoutTask = StartTask(DragTimeoutCheck());
    // A glide home still running keeps running: it now pulls toward the new home.
}

void DragHandler::OnDrag(const engine::PointerEvent& event) {
    if (!isDragging || isLock)
        return;
    // Dividing by the canvas scale converts the pointer's movement to canvas units: at a factor of
    // 2, a delta of 10 moves the anchor by 5.
    if (rectTransform)
        rectTransform->anchoredPosition += event.delta / CanvasScale();
    if (id != kDarkModeId)
        CheckCharacterCollision();
}

void DragHandler::OnEndDrag(const engine::PointerEvent& /*event*/) {
    // After a forced end the pointer's release may still arrive; it must not place anything.
    if (!isDragging)
        return;
    isDragging = false;
    Object().SetLocalScale(originalScale);
    SetPointerHits(true);
    ReturnToOriginalPosition();
    if (targetCharacter && id != kDarkModeId) {
        Character* target = targetCharacter.Get();
        engine::Log::Info("放置音乐盒子 " + id + " 到 Character " + target->characterId);
        // The assignment replaces the hover look, so no UpdateSprite(false).
        target->UpdateCharacter(id);
        isSelected = true;
        // Cleared directly, not through ForgetTarget: UpdateSprite(false) would give the performer
        // the idle controller of "0" just after UpdateCharacter began the swap to the new object.
        targetCharacter = nullptr;
    } else if (id == kDarkModeId) {
        if (MusicGameManager* conductor = MusicGameManager::Instance())
            conductor->DarkMode();
        else
            engine::Log::Warning("没有舞台管理器, 无法切换黑暗模式");
    }
}

void DragHandler::CheckCharacterCollision() {
    // The list is gathered once and reused during drags; it is rebuilt when empty or when Init
    // runs.
    if (sceneCharacters.empty())
        CollectCharacters();
    if (!rectTransform)
        return;
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        WarnNoCamera();
        HandleTargetCharacterChange(nullptr);
        return;
    }
    const glm::vec2 p = rectTransform->ScreenPosition();
    Character* best = nullptr;
    // Starting at the radius makes it the cutoff. With a radius of 100, performers at 80 and 60
    // yield the one at 60, and one at exactly 100 is out of range. On a tie the earlier in the
    // list wins.
    float bestDistance = detectionRadius;
    for (const engine::Ref<Character>& candidate : sceneCharacters) {
        Character* character = candidate.Get();
        // Hovering leaves a performer's id at "0", so the current target remains a candidate on
        // the next drag event.
        if (!character || character->id != kEmptyId ||
            !character->Object().CompareTag(targetTagName))
            continue;
        const glm::vec3 q = camera->WorldToScreen(character->Object().Position());
        // Depth is ignored: only the place on the screen counts.
        const float d = glm::distance(glm::vec2(q.x, q.y), p);
        if (d < bestDistance) {
            best = character;
            bestDistance = d;
        }
    }
    HandleTargetCharacterChange(best);
}

void DragHandler::HandleTargetCharacterChange(Character* newTarget) {
    // Drag events repeat over the same performer; without this return each would log and reset its
    // animator controller again.
    if (targetCharacter.Get() == newTarget)
        return;
    if (Character* current = targetCharacter.Get())
        current->UpdateSprite(false);
    targetCharacter = newTarget;
    if (newTarget)
        newTarget->UpdateSprite(true);
}

void DragHandler::ReturnToOriginalPosition() {
    if (!Object().ActiveInHierarchy()) {
        if (rectTransform)
            rectTransform->anchoredPosition = originalPosition;
        return;
    }
    // Two glides at once would both write anchoredPosition, so the new one replaces the old.
    StopTask(returnToPositionTask);
    returnToPositionTask = StartTask(SmoothReturnToPosition());
}

engine::Task DragHandler::SmoothReturnToPosition() {
    if (!rectTransform)
        co_return;
    // The starting point stays fixed while t grows linearly: 0.1 s into the 0.25 s glide, t is
    // 0.4.
    const glm::vec2 start = rectTransform->anchoredPosition;
    float elapsed = 0.0f;
    while (elapsed < kReturnDuration) {
        elapsed += engine::Time::Delta();
        // The home is read anew each frame: a drag begun meanwhile moves it.
        const float t = std::clamp(elapsed / kReturnDuration, 0.0f, 1.0f);
        if (rectTransform)
            rectTransform->anchoredPosition = glm::mix(start, originalPosition, t);
        co_await engine::NextFrame();
    }
    if (rectTransform)
        rectTransform->anchoredPosition = originalPosition;
    returnToPositionTask = {};
}

engine::Task DragHandler::DragTimeoutCheck() {
    co_await engine::WaitGameSeconds(dragTimeout);
    // The wait also runs out after a drag that ended normally, hence the check.
    if (isDragging)
        ForceEndDrag();
}

void DragHandler::ForceEndDrag() {
    engine::Log::Warning("强制结束拖拽: " + Object().Name());
    CleanupDragState();
}

// Ends a drag as OnEndDrag does, but drops the target instead of assigning to it.
void DragHandler::CleanupDragState() {
    isDragging = false;
    StopTask(dragTimeoutTask);
    dragTimeoutTask = {};
    Object().SetLocalScale(originalScale);
    SetPointerHits(true);
    ReturnToOriginalPosition();
    ForgetTarget();
}

void DragHandler::ResetPosition() {
    if (rectTransform)
        rectTransform->anchoredPosition = originalPosition;
    Object().SetLocalScale(originalScale);
    SetPointerHits(true);
    isDragging = false;
}

void DragHandler::UpdateSelected(bool selected) {
    isSelected = selected;
}

void DragHandler::UpdateLock(bool islock) {
    isLock = islock;
}

// Polled every frame because isSelected is also written directly from outside, as in
// Character::PushThis; comparing first avoids needless writes.
void DragHandler::ShowState() {
    if (image) {
        const std::shared_ptr<engine::Sprite>& wanted = isSelected ? icon_selected : icon_normal;
        if (image->sprite != wanted)
            image->sprite = wanted;
    }
    if (lockObj && lockObj->ActiveSelf() != isLock)
        lockObj->SetActive(isLock);
}

void DragHandler::ForgetTarget() {
    if (Character* current = targetCharacter.Get())
        current->UpdateSprite(false);
    targetCharacter = nullptr;
}

void DragHandler::CollectCharacters() {
    sceneCharacters.clear();
    for (Character* character : GetEngine().FindComponents<Character>())
        sceneCharacters.emplace_back(character);
}

// Switched off only for the length of a drag. Every way out of one has to switch it back on, or
// the icon could not be picked up again.
void DragHandler::SetPointerHits(bool on) {
    if (canvasGroup)
        canvasGroup->takesPointerHits = on;
}

float DragHandler::CanvasScale() const {
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

// Null means no version is selected or, as Init allows for, no entry was found; Init then leaves
// both icons as they were.
const MusicObjectData* DragHandler::CatalogueEntry() const {
    const MusicGameManager* conductor = MusicGameManager::Instance();
    if (!conductor || !conductor->MusicObjectData) {
        engine::Log::Warning("音乐盒子 " + id + " 找不到已选的舞台版本");
        return nullptr;
    }
    return conductor->MusicObjectData->GetMusicObjectData(id);
}

void DragHandler::WarnNoCamera() {
    // The collision check runs on each drag event, so the warning is limited to one per icon.
    if (warnedNoCamera_)
        return;
    warnedNoCamera_ = true;
    engine::Log::Warning("没有主相机, 音乐盒子 " + id + " 无法找到 Character");
}

}  // namespace KAV

KAV_REGISTER(KAV::DragHandler, "DragHandler",
             .Field("id", &KAV::DragHandler::id)
                 .Field("targetTagName", &KAV::DragHandler::targetTagName)
                 .Field("dragScale", &KAV::DragHandler::dragScale)
                 .Field("dragTimeout", &KAV::DragHandler::dragTimeout)
                 .Field("isLock", &KAV::DragHandler::isLock)
                 .Field("isSelected", &KAV::DragHandler::isSelected)
                 .Operation("UpdateSelected", &KAV::DragHandler::UpdateSelected)
                 .Operation("UpdateLock", &KAV::DragHandler::UpdateLock));
