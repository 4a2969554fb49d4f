#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/BeginDragHandler.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/EndDragHandler.h"

namespace engine {
class Canvas;
class CanvasGroup;
class Image;
class SceneObject;
class Sprite;
class UIRect;
}  // namespace engine

namespace KAV {

class Character;
struct MusicObjectData;

// A music-box icon: dragged from its place on the canvas onto an empty
// performer, it gives that performer its music object. The dark-mode box
// ("20") switches the stage background instead.
class DragHandler : public engine::Component,
                    public engine::BeginDragHandler,
                    public engine::DragHandler,
                    public engine::EndDragHandler {
public:
    // Authored.
    std::string id;
    std::string targetTagName;
    float detectionRadius = 200.0f;  // screen pixels; not authored
    float dragScale = 1.2f;
    float dragTimeout = 5.0f;
    bool isLock = true;

    // Taken at creation.
    engine::Ref<engine::Image> image;
    engine::Ref<engine::UIRect> rectTransform;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    glm::vec2 originalPosition{0.0f};
    glm::vec3 originalScale{1.0f};
    engine::Ref<engine::SceneObject> lockObj;

    // Run-time state.
    bool isSelected = false;
    engine::Ref<Character> targetCharacter;
    std::vector<engine::Ref<Character>> sceneCharacters;
    std::shared_ptr<engine::Sprite> icon_selected;
    std::shared_ptr<engine::Sprite> icon_normal;
    bool isDragging = false;
    float dragStartTime = 0.0f;
    engine::TaskHandle dragTimeoutTask;
    engine::TaskHandle returnToPositionTask;

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;

    void OnBeginDrag(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnEndDrag(const engine::PointerEvent& event) override;

    // Called by the stage conductor before its first frame.
    void Init();
    void CheckCharacterCollision();
    void HandleTargetCharacterChange(Character* newTarget);
    void ReturnToOriginalPosition();
    engine::Task SmoothReturnToPosition();
    engine::Task DragTimeoutCheck();
    void ForceEndDrag();
    void CleanupDragState();
    void ResetPosition();

    // For editor-bound events.
    void UpdateSelected(bool selected);
    void UpdateLock(bool islock);

private:
    void ShowState();
    void ForgetTarget();
    void CollectCharacters();
    void SetPointerHits(bool on);
    float CanvasScale() const;
    const MusicObjectData* CatalogueEntry() const;
    void WarnNoCamera();

    bool warnedNoCamera_ = false;
};

}  // namespace KAV
