#pragma once

#include <cstdint>

namespace KAV {

// Where the collect run stands. The record carries the enumeration; the
// rules keep the current stage in ParameterManager::GameStage.
struct SystemStage {
    enum class GameStageType : std::int32_t {
        Playing = 0,   // the countdown runs and the target is tested
        Pause = 1,     // halted: the pause screen, or before the first game starts
        GameOver = 2,  // ended, won or lost
    };

    GameStageType stage = GameStageType::Playing;
};

}  // namespace KAV
