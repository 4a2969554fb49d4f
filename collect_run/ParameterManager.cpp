#include "collect_run/ParameterManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "collect_run/AudioManager.h"
#include "collect_run/SpawnPointManager.h"
#include "engine/character/CharacterController.h"
#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Registration.h"
#include "engine/ui/UIRect.h"
#include "shell/UIManager.h"
#include "shell/screens/End_UI.h"

namespace KAV {

using engine::Color;
using engine::Log;
using engine::SceneObject;

namespace {

constexpr Color kPopUpWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kPopUpYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr Color kPopUpRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kPopUpBlack{0.0f, 0.0f, 0.0f, 1.0f};

// How the score pop-up looks for a score.
struct ScoreTier {
    Color color;
    float scale;
    float x;
};

ScoreTier TierFor(int score) {
    if (score > 10000)
        return {kPopUpRed, 2.0f, 900.0f};
    if (score < 1000)
        return {kPopUpWhite, 1.2f, 700.0f};
    return {kPopUpYellow, 1.5f, 800.0f};
}

// A UI element is placed by its rectangle; the pop-up positions are the
// rectangle's position relative to its anchor, so both are kept in step.
void PlaceText(engine::Text& text, const glm::vec3& position) {
    SceneObject& object = text.Object();
    object.SetLocalPosition(position);
    if (auto* rect = object.GetComponent<engine::UIRect>())
        rect->anchoredPosition = {position.x, position.y};
}

// Whole seconds toward zero, kept inside what an int holds so that an
// absurd countdown (a huge or not-a-number value) still formats.
int TruncatedSeconds(float time) {
    if (std::isnan(time))
        return 0;
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    return static_cast<int>(std::clamp(time, -kLimit, kLimit));
}

// "{0:00}": at least two digits, a negative value keeping its sign in front.
int FormatTwoDigits(char* out, std::size_t size, int value) {
    if (value < 0)
        return std::snprintf(out, size, "-%02lld", -static_cast<long long>(value));
    return std::snprintf(out, size, "%02d", value);
}

}  // namespace

void ParameterManager::OnCreate() {
    Register(ServiceScope::Scene);
}

void ParameterManager::OnDestroy() {
    Unregister();
}

void ParameterManager::OnStart() {
    Log::Info("开始游戏");
    GameStart();
    if (textScore)
        textScore->text = "0";
    if (textTarget)
        textTarget->text = std::to_string(scoreTarget);
    if (addText)
        addText->Object().SetActive(false);
    countdownTime = countdownTimer;
    ShowCountdown();
}

void ParameterManager::OnUpdate() {
    if (isGameOver)
        return;
    if (GameStage != GameStageType::Playing)
        return;
    // The win test comes first, so reaching the target in the frame after
    // the countdown ran out still wins.
    if (scoreCurrent >= scoreTarget) {
        Log::Info("1");
        EndGame(true);
        return;
    }
    if (countdownTime > 0.0f) {
        countdownTime -= engine::Time::Delta();
        ShowCountdown();
    } else {
        EndGame(false);
    }
}

void ParameterManager::AddScore(int score) {
    scoreCurrent += score;
    if (textScore)
        textScore->text = std::to_string(scoreCurrent);
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayEffect("Get");
    if (addText)
        addText->text = "+" + std::to_string(score);
    StartTask(ShowScoreAnimation(score));
}

void ParameterManager::AddTime(float additionalTime) {
    countdownTime += additionalTime;
    ShowCountdown();
    StartTask(ShowTimeAnimation(additionalTime));
}

void ParameterManager::Teleport(int targetStage) {
    if (targetStage < 0 || static_cast<std::size_t>(targetStage) >= transforms.size()) {
        Log::Warning("ParameterManager: no teleport anchor " + std::to_string(targetStage) + " (" +
                     std::to_string(transforms.size()) + " anchors); the player stays");
        return;
    }
    const engine::Ref<SceneObject>& anchor = transforms[static_cast<std::size_t>(targetStage)];
    if (!anchor || !player) {
        Log::Warning("ParameterManager: teleport anchor " + std::to_string(targetStage) +
                     (player ? " is not set" : ": no player is set") + "; the player stays");
        return;
    }
    // A character is put there with its motor told, so it does not carry the
    // old fall speed or push along.
    if (auto* character = player->GetComponent<engine::CharacterController>())
        character->Teleport(anchor->Position());
    else
        player->SetPosition(anchor->Position());
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayEffect("Teleport");
    if (SpawnPointManager* spawner = SpawnPointManager::Instance())
        spawner->ShowPointIndex(targetStage / 2);
}

std::string ParameterManager::FormatTime(float time) const {
    const int t = TruncatedSeconds(time);
    // Truncating division: the remainder takes the sign of t.
    const int minutes = t / 60;
    const int seconds = t % 60;
    char minutesText[16];
    char secondsText[16];
    FormatTwoDigits(minutesText, sizeof minutesText, minutes);
    FormatTwoDigits(secondsText, sizeof secondsText, seconds);
    std::string text;
    text.reserve(15);  // "-35791394:-07" at most: never more than the inline buffer
    text.append(minutesText).append(":").append(secondsText);
    return text;
}

void ParameterManager::ResetTimer(float newTime) {
    countdownTime = newTime;
    ShowCountdown();
}

engine::Task ParameterManager::ShowScoreAnimation(int score) {
    // The text may go before the animation ends (its scene object is
    // designer wiring): every step looks again.
    engine::Ref<engine::Text> text = addText;
    if (!text)
        co_return;
    text->Object().SetActive(true);
    const ScoreTier tier = TierFor(score);
    text->color = tier.color;
    const glm::vec3 startScale = text->Object().LocalScale();
    const glm::vec3 endScale = startScale * tier.scale;
    PlaceText(*text, {tier.x, kAddTextY, 0.0f});
    float elapsed = 0.0f;
    while (elapsed < kPopUpGrowth) {
        const float blend = std::clamp(elapsed / kPopUpGrowth, 0.0f, 1.0f);
        text->Object().SetLocalScale(startScale + (endScale - startScale) * blend);
        elapsed += engine::Time::Delta();
        co_await engine::NextFrame();
        if (!text)
            co_return;
    }
    text->Object().SetLocalScale(endScale);
    co_await engine::WaitGameSeconds(kPopUpHold);
    if (!text)
        co_return;
    text->Object().SetActive(false);
    text->Object().SetLocalScale(glm::vec3(1.0f));
    PlaceText(*text, kAddTextRest);
}

engine::Task ParameterManager::ShowTimeAnimation(float time) {
    engine::Ref<engine::Text> text = addTimeText;
    if (!text)
        co_return;
    text->Object().SetActive(true);
    if (time > 0.0f) {
        text->text = fmt::format("+{}", time);
        text->color = kPopUpYellow;
    } else {
        text->text = fmt::format("{}", time);
        text->color = kPopUpBlack;
    }
    PlaceText(*text, kAddTimeTextShown);
    co_await engine::WaitGameSeconds(kPopUpHold);
    if (!text)
        co_return;
    text->Object().SetActive(false);
    text->Object().SetLocalScale(glm::vec3(1.0f));
    PlaceText(*text, kAddTimeTextRest);
}

void ParameterManager::GameStart() {
    GameStage = GameStageType::Playing;
    isGameOver = false;
    isGameWin = false;
    engine::Time::SetScale(1.0);
}

void ParameterManager::PauseGame() {
    GameStage = GameStageType::Pause;
    engine::Time::SetScale(0.0);
}

void ParameterManager::ResumeGame() {
    GameStage = GameStageType::Playing;
    isGameOver = false;
    isGameWin = false;
    engine::Time::SetScale(1.0);
}

void ParameterManager::GameOver() {
    GameStage = GameStageType::GameOver;
}

bool ParameterManager::GetIsGameWin() const {
    return GameStage == GameStageType::GameOver && isGameWin;
}

void ParameterManager::ResetGame() {
    GameStage = GameStageType::Pause;
    engine::Time::SetScale(0.0);
    isGameOver = false;
    isGameWin = false;
}

// Neither ending touches the time scale: the end screen decides what follows.
void ParameterManager::EndGame(bool won) {
    isGameOver = true;
    isGameWin = won;
    GameOver();
    ShowEndScreen();
}

void ParameterManager::ShowEndScreen() {
    UIManager* screens = UIManager::Instance();
    if (!screens) {
        Log::Error("ParameterManager: no screen manager (UIManager) to show \"End_UI\"");
        return;
    }
    screens->ShowUI<End_UI>("End_UI");
}

void ParameterManager::ShowCountdown() {
    if (countdownText)
        countdownText->text = FormatTime(countdownTime);
}

// Left unformatted: the formatter would stair-step the chain of fields.
// clang-format off
KAV_REGISTER(ParameterManager, "ParameterManager",
    .Field("player", &ParameterManager::player)
    .Field("transforms", &ParameterManager::transforms)
    .Field("scoreTarget", &ParameterManager::scoreTarget)
    .Field("textTarget", &ParameterManager::textTarget)
    .Field("textScore", &ParameterManager::textScore)
    .Field("addText", &ParameterManager::addText)
    .Field("scoreCurrent", &ParameterManager::scoreCurrent)
    .Field("countdownText", &ParameterManager::countdownText)
    .Field("addTimeText", &ParameterManager::addTimeText)
    .Field("countdownTimer", &ParameterManager::countdownTimer)
    .Field("countdownTime", &ParameterManager::countdownTime)
    .Operation("AddScore", &ParameterManager::AddScore)
    .Operation("AddTime", &ParameterManager::AddTime)
    .Operation("Teleport", &ParameterManager::Teleport)
    .Operation("ResetTimer", &ParameterManager::ResetTimer)
    .Operation("ResetGame", &ParameterManager::ResetGame));
// clang-format on

}  // namespace KAV
