#pragma once

#include <cstdint>

namespace KAV {

// One stage of the stage sequence, linked to its neighbours. The links are
// not data: whoever uses the navigation sets them first (StageScriptObject
// does for its sequence).
struct Stage {
    enum class StageType : std::int32_t { Start = 0, Hub = 1, End = 2 };

    int index = 0;
    StageType stageType = StageType::Start;

    bool NextIsEnd() const;
    // The next stage, or none when the next is the end (or there is none).
    Stage* NextStage() const;
    // The previous stage, or none when the previous is the start.
    Stage* PrevStage() const;

    void SetLinks(Stage* prev, Stage* next) {
        prevStage = prev;
        nextStage = next;
    }

private:
    Stage* nextStage = nullptr;
    Stage* prevStage = nullptr;
};

}  // namespace KAV
