#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "collect_run/SystemStage.h"
#include "common/Service.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Text.h"

namespace KAV {

// The rules of the collect run: the score and its target, the countdown, the
// game stage with its two outcome flags, the head-up texts with their short
// pop-ups, and the teleport of the player to numbered anchors. One per
// collect-run scene (ParameterManager::Instance()); the pickup effects, the
// stage teleporters and the game screens reach it there.
//
// The stage and the flags are class-wide: they keep their values across
// scene switches until the next game start sets them.
class ParameterManager : public engine::Component, public Service<ParameterManager> {
public:
    using GameStageType = SystemStage::GameStageType;

    // The pop-up texts go back here when their animation ends.
    static constexpr glm::vec3 kAddTextRest{650.0f, -92.0f, 0.0f};
    static constexpr glm::vec3 kAddTimeTextRest{230.0f, 386.0f, 0.0f};
    // Where the time pop-up stands while it shows.
    static constexpr glm::vec3 kAddTimeTextShown{271.0f, 386.0f, 0.0f};
    // The height of the score pop-up while it shows; its x follows the tier.
    static constexpr float kAddTextY = -92.0f;
    // How long a pop-up grows, and how long it then stays.
    static constexpr float kPopUpGrowth = 0.5f;
    static constexpr double kPopUpHold = 0.5;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void AddScore(int score);
    // Adds (or with a negative value removes) countdown seconds; no bounds.
    void AddTime(float additionalTime);
    // Moves the player to anchor `targetStage` and shows its score-point
    // section (targetStage / 2). An anchor that does not exist changes nothing.
    void Teleport(int targetStage);
    // "MM:SS" of whole seconds truncated toward zero; a negative part keeps
    // its minus sign: -5 gives "00:-05".
    std::string FormatTime(float time) const;
    void ResetTimer(float newTime);
    engine::Task ShowScoreAnimation(int score);
    engine::Task ShowTimeAnimation(float time);

    static void GameStart();
    static void PauseGame();
    static void ResumeGame();
    static void GameOver();
    bool GetIsGameWin() const;
    void ResetGame();

    // The scene's player character.
    engine::Ref<engine::SceneObject> player;
    // Teleport anchors; anchor k belongs to score-point section k / 2, and
    // anchor 0 is the start.
    std::vector<engine::Ref<engine::SceneObject>> transforms;
    // Designer settings: the score that wins, and the game length in seconds.
    int scoreTarget = 0;
    float countdownTimer = 60.0f;

    engine::Ref<engine::Text> textTarget;
    engine::Ref<engine::Text> textScore;
    engine::Ref<engine::Text> addText;
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Text> addTimeText;

    int scoreCurrent = 0;
    float countdownTime = 0.0f;

    static inline GameStageType GameStage = GameStageType::Pause;
    static inline bool isGameOver = false;
    static inline bool isGameWin = false;

private:
    void EndGame(bool won);
    void ShowEndScreen();
    void ShowCountdown();
};

}  // namespace KAV
