// Feeds arbitrary texts to the behaviour reporter as its stored counters
// ("behavior_data", which a player can edit on a rooted phone), then counts
// ad events and levels on them: the reporter never crashes, always leaves
// counters it can read again in the store, and a counter only grows, and
// only up to its cap.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"
#include "reporting/GameBehaviorMgr.h"

namespace {

using KAV::GameBehaviorMgr;
using Counters = GameBehaviorMgr::BehaviorData;

// One game for the whole run with one reporter, not a buy user, so every
// report ends before it is sent.
class World {
public:
    World() : engine_(engine::Engine::Options{.randomSeed = 1}) {
        engine_.Prefs().SetInt(GameBehaviorMgr::IS_MAILAING_KEY, 2);
        reporter_ = engine_.CreateObject("GameBehaviorMgr")->AddComponent<GameBehaviorMgr>();
        engine_.Frame(kFrame);
    }

    void Run(std::string_view input) {
        engine::PrefsStore& prefs = engine_.Prefs();
        prefs.SetString(GameBehaviorMgr::BEHAVIOR_DATA_KEY, input);
        reporter_->LoadBehaviorData();
        const Counters loaded = reporter_->behaviorData;
        Check(loaded);
        // The last byte picks how many of each event follow.
        const int events = input.empty() ? 0 : static_cast<unsigned char>(input.back()) % 32;
        for (int i = 0; i < events; ++i) {
            const Counters before = reporter_->behaviorData;
            reporter_->VideoComplete();
            reporter_->AdShow();
            reporter_->AdClick();
            reporter_->LevelComplete(i % 12);
            const Counters& after = reporter_->behaviorData;
            Grows(before.level_num, after.level_num, 10);
            Grows(before.video_num, after.video_num, 5);
            Grows(before.screen_num, after.screen_num, 22);
            Grows(before.click_num, after.click_num, 5);
            Check(after);
        }
        engine_.Frame(kFrame);
    }

private:
    static constexpr double kFrame = 1.0 / 60.0;

    // The store holds exactly the reporter's counters, readable again.
    void Check(const Counters& counters) {
        const std::string stored =
            engine_.Prefs().GetString(GameBehaviorMgr::BEHAVIOR_DATA_KEY, "");
        const auto again = Counters::FromJson(stored);
        if (!again || !(*again == counters) || stored != counters.ToJson())
            __builtin_trap();
    }

    // One event adds at most one, and none once the counter is past its cap.
    static void Grows(std::int32_t before, std::int32_t after, std::int32_t cap) {
        const std::int32_t expected = before < cap ? before + 1 : before;
        if (after != expected)
            __builtin_trap();
    }

    engine::Engine engine_;
    GameBehaviorMgr* reporter_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once and never destroyed: libFuzzer ends the process without
    // running destructors.
    static World* world = new World();
    world->Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
