#pragma once

#include <memory>

#include "engine/core/ConsoleLogSink.h"
#include "engine/core/Engine.h"
#include "engine/core/FileLogSink.h"
#include "host/HostOptions.h"

namespace KAV::Host {

// Wires the engine for a run of the game and drives its frame loop.
class GameHost {
public:
    explicit GameHost(HostOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Starts the first scene and runs until quit; gives the exit code.
    int Run();

    engine::Engine& GetEngine() { return *engine_; }

private:
    bool StartUp();
    bool LoadSceneManifest();

    HostOptions options_;
    engine::ConsoleLogSink console_;
    std::unique_ptr<engine::FileLogSink> fileLog_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace KAV::Host
