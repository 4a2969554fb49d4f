// Feeds arbitrary texts to the behaviour reporter as the reporting server's
// answer to its buy-user question, the way its check takes a finished
// request: whatever the server sends, the reporter neither crashes nor
// stores anything but a decision it read (1 or 2), and an answer it cannot
// read leaves the installation undecided.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/net/HttpResult.h"
#include "engine/net/Json.h"
#include "engine/prefs/PrefsStore.h"
#include "reporting/GameBehaviorMgr.h"

namespace {

using KAV::GameBehaviorMgr;

// One game for the whole run with one reporter, known as not a buy user at
// creation so nothing is asked; every input then starts undecided.
class World {
public:
    World() : engine_(engine::Engine::Options{.randomSeed = 1}) {
        engine_.Prefs().SetInt(GameBehaviorMgr::IS_MAILAING_KEY, 2);
        reporter_ = engine_.CreateObject("GameBehaviorMgr")->AddComponent<GameBehaviorMgr>();
        engine_.Frame(kFrame);
    }

    void Run(std::string_view input) {
        engine::PrefsStore& prefs = engine_.Prefs();
        prefs.DeleteKey(GameBehaviorMgr::IS_MAILAING_KEY);
        reporter_->isBuyUser = false;
        engine::HttpResult result;
        result.kind = engine::HttpResult::Kind::Success;
        result.status = 200;
        result.body = std::string(input);
        reporter_->TakePackageConfigAnswer(result);
        const auto reply = GameBehaviorMgr::ReadPackageConfig(input);
        const int stored = prefs.GetInt(GameBehaviorMgr::IS_MAILAING_KEY, -1);
        if (!reply) {
            // Unreadable: nothing stored, still not a buy user.
            if (prefs.HasKey(GameBehaviorMgr::IS_MAILAING_KEY) || reporter_->isBuyUser)
                __builtin_trap();
        } else {
            const bool buyUser = reply->code == 1;
            if (stored != (buyUser ? 1 : 2) || reporter_->isBuyUser != buyUser)
                __builtin_trap();
            // What was read is a JSON object with that integer code.
            const auto document = engine::Json::ParseOrNone(input);
            if (!document || !document->is_object() ||
                engine::Json::GetInt(*document, "code", reply->code + 1) != reply->code)
                __builtin_trap();
        }
        // The rest of the start runs on what was decided: a buy user's
        // reports find no server address and send nothing.
        reporter_->IndexRes();
        engine_.Frame(kFrame);
        reporter_->StopAllTasks();
    }

private:
    static constexpr double kFrame = 1.0 / 60.0;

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
