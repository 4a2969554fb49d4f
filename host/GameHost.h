#pragma once

#include <memory>

#include "engine/core/ConsoleLogSink.h"
#include "engine/core/Engine.h"
#include "engine/core/FileLogSink.h"
#include "engine/data/MessageDelivery.h"
#include "host/BannerStrip.h"
#include "host/DesktopPlatform.h"
#include "host/DesktopWindow.h"
#include "host/EngineModules.h"
#include "host/HostOptions.h"
#include "host/NativeCard.h"
#include "host/RunStats.h"
#include "host/ScreenshotWriter.h"
#include "host/SdlAudioDevice.h"
#include "host/TakeExport.h"
#include "host/TakeExportProcess.h"
#include "host/VideoOverlay.h"

namespace KAV::Host {

class DataFolderLock;
class ScriptDriver;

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
    static constexpr double kMaxFrameTime = 0.1;

    // Takes the data folder for this run; false when another game has it.
    bool LockDataFolder(const std::string& storePath);
    // The player's window, or a headless run when there is no display.
    void OpenWindow();
    bool StartUp();
    // Window events before a frame (false once the player closed it) and
    // the frame shown after it, with the ads the platform layer shows: the
    // banner strip, the native card and the video overlay.
    bool PumpWindow();
    void PresentWindow();
    // Runs the script up to its next wait; false when the run should end.
    bool RunScriptStep(ScriptDriver& script);
    bool LoadSceneManifest();
    bool StartInSceneFile();

    HostOptions options_;
    engine::ConsoleLogSink console_;
    std::unique_ptr<engine::FileLogSink> fileLog_;
    // Held until the engine (and with it the store) is gone.
    std::unique_ptr<DataFolderLock> dataLock_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<DesktopPlatform> platform_;
    std::unique_ptr<DesktopWindow> window_;
    SdlAudioDevice* card_ = nullptr;  // owned by the audio system
    std::unique_ptr<TakeExport> export_;
    std::unique_ptr<TakeExportProcess> exportProcess_;
    ScreenshotWriter screenshots_;
    RunStats stats_;
    VideoOverlay videoOverlay_;
    BannerStrip bannerStrip_;
    NativeCard nativeCard_;
    std::vector<engine::UIDrawItem> overlay_;
    std::vector<glm::vec2> modalPresses_;
};

}  // namespace KAV::Host
