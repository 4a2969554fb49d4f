#include "host/GameHost.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <SDL.h>

#include "ad_frame/ADLimit.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/data/DataLayer.h"
#include "engine/data/SceneManifestFile.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneManager.h"
#include "host/DataFolderLock.h"
#include "host/DisplayCheck.h"
#include "host/EngineModules.h"
#include "host/ExitCode.h"
#include "host/FramePacer.h"
#include "host/ScriptDriver.h"
#include "host/SdlAudioDevice.h"
#include "platform/PlatformMessage.h"
#include "reporting/GameBehaviorMgr.h"

namespace KAV::Host {

namespace {

// A run without a window goes on simulated time, far faster than a network
// answers: a request started in the first scene would be given up before
// its answer came. While one is in flight the frame therefore waits for
// network activity, up to its own length in real time; with none in flight
// the run goes as fast as it can.
void LetTheNetworkAnswer(engine::Engine& engine, std::chrono::steady_clock::time_point frameStart,
                         double frameTime) {
    engine::HttpClient* http = engine.Module<engine::HttpClient>();
    if (http == nullptr || http->InFlightCount() == 0)
        return;
    const auto end = frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(frameTime));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() > 0)
        http->WaitForActivity(left);
}

}  // namespace

using engine::Log;

namespace {

// Ctrl-C and SIGTERM end the run at the next frame, through the same way
// out as a quit: the store is saved and the window closed.
volatile sig_atomic_t gStopSignal = 0;

extern "C" void NoteStopSignal(int signal) {
    gStopSignal = signal;
}

void CatchStopSignals() {
    gStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The host handles them; SDL must not turn them into window events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

}  // namespace

GameHost::GameHost(HostOptions options) : options_(std::move(options)) {
    engine::Log::AddSink(&console_);
    if (!options_.logFile.empty()) {
        fileLog_ = std::make_unique<engine::FileLogSink>(options_.logFile);
        if (fileLog_->IsOpen())
            Log::AddSink(fileLog_.get());
        else
            Log::Warning("log file \"" + options_.logFile +
                         "\" cannot be opened; logging to the console only");
    }
}

GameHost::~GameHost() {
    if (exportProcess_) {
        TakeExporter::Install(nullptr);
        exportProcess_.reset();
    }
    if (card_ != nullptr)
        card_->LogStats();
    window_.reset();
    platform_.reset();
    engine_.reset();  // its modules go with it; quitting saves the store
    if (fileLog_)
        Log::RemoveSink(fileLog_.get());
    Log::RemoveSink(&console_);
}

bool GameHost::LoadSceneManifest() {
    // The game starts from its authored data: the scene manifest, and the
    // resources folder beside it for templates and data assets.
    engine::Resources::SetRoot(options_.assetsDir + "/Resources");
    // What the build generates (synthesised sounds, sprites) is found after
    // what is authored.
    engine::Resources::AddRoot(KAV_GENERATED_RESOURCES_DIR);
    EngineModules::RegisterAssetTypes();
    engine::DataLayer::Install(*engine_);
    const std::string manifest = options_.assetsDir + "/scenes.json";
    if (!engine::SceneManifestFile::Load(manifest, options_.assetsDir,
                                         engine_->Scenes().Manifest())) {
        Log::Error("start-up: the scene manifest " + manifest +
                   " cannot be used (see the faults above)");
        return false;
    }
    return true;
}

bool GameHost::LockDataFolder(const std::string& storePath) {
    const std::string folder = std::filesystem::path(storePath).parent_path().string();
    DataFolderLock::Outcome outcome = DataFolderLock::Outcome::kLocked;
    std::string message;
    dataLock_ = DataFolderLock::Acquire(folder.empty() ? "." : folder, outcome, message);
    if (outcome == DataFolderLock::Outcome::kHeld) {
        Log::Error("start-up: " + message);
        return false;
    }
    // Where no lock file can be made nobody can write the store either;
    // the store says so itself.
    if (outcome == DataFolderLock::Outcome::kNoLockFile)
        Log::Info("start-up: " + message);
    return true;
}

void GameHost::OpenWindow() {
    std::string why;
    if (!DisplayCheck::Available(why)) {
        Log::Info("window: " + why + "; running headless");
        options_.headless = true;
        return;
    }
    WindowOptions windowOptions;
    windowOptions.width = options_.settings.windowWidth;
    windowOptions.height = options_.settings.windowHeight;
    windowOptions.fullscreen = options_.settings.fullscreen;
    window_ = DesktopWindow::Open(*engine_, windowOptions);
    // Without a window there is nobody to keep real time for.
    if (!window_)
        options_.headless = true;
}

bool GameHost::StartUp() {
    const std::string storePath = engine::PrefsStore::DefaultPath(options_.dataDir);
    if (!LockDataFolder(storePath))
        return false;
    engine::Engine::Options engineOptions;
    engineOptions.prefs = engine::PrefsStore::OpenFile(storePath);
    engine_ = std::make_unique<engine::Engine>(std::move(engineOptions));
    if (options_.clock)
        engine_->Wall().Override(*options_.clock, 0.0);
    // A player's run opens a window and the sound card; either may be
    // missing (no display, no card), and the run goes on without it.
    // Headless runs never use the card: simulated time runs faster than a
    // card plays, which would hold the audio clock back.
    std::unique_ptr<engine::AudioDevice> device;
    if (!options_.headless)
        OpenWindow();
    if (!options_.headless) {
        auto card = SdlAudioDevice::Open();
        card_ = card.get();
        device = std::move(card);
    }
    const double reportedLatency = device ? device->ReportedLatency() : 0.0;
    EngineModules::Add(*engine_, std::move(device));
    // The player's setting (a Bluetooth headset), or what the card reports.
    engine_->Module<engine::AudioSystem>()->SetCueDelay(
        options_.settings.audioLatencyMs ? *options_.settings.audioLatencyMs / 1000.0
                                         : reportedLatency);
    // Without a window nothing draws the frame: the draw lists are not built.
    EngineModules::SetDrawn(*engine_, window_ != nullptr);
    // The phone's Java side, played by the desktop: it needs the HTTP client
    // of the modules for the remote switch fetch the entry starts.
    for (const auto& warning : options_.settings.warnings)
        Log::Warning("settings: " + warning);
    KAV::PlatformMessage::url = options_.settings.switchUrl;
    KAV::ADFrame::ADLimit::ipLocationService = options_.settings.ipLocationUrl;
    KAV::ADFrame::ADLimit::switchService = options_.settings.switchServiceUrl;
    KAV::GameBehaviorMgr::reportService = options_.settings.reportUrl;
    // The window's exports of kept takes run beside the game (a run that is
    // itself such an export needs none).
    if (!options_.exportTake) {
        exportProcess_ = std::make_unique<TakeExportProcess>(options_.assetsDir);
        TakeExporter::Install(exportProcess_.get());
    }
    platform_ = std::make_unique<DesktopPlatform>(
        *engine_, *engine_->Module<engine::MessageDelivery>(), options_.settings);
    if (!LoadSceneManifest())
        return false;
    if (!options_.sceneFile.empty())
        return StartInSceneFile();
    if (!engine_->Scenes().Manifest().ByIndex(options_.scene)) {
        Log::Error("start-up: the scene manifest has no build index " +
                   std::to_string(options_.scene));
        return false;
    }
    return engine_->Scenes().LoadNow(options_.scene);
}

bool GameHost::StartInSceneFile() {
    // The file joins the manifest under a build index of its own, after the
    // game's, so the scene manager loads it like any other.
    std::string file = options_.sceneFile;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        file = options_.assetsDir + "/" + options_.sceneFile;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::Error("start-up: no scene file " + options_.sceneFile);
        return false;
    }
    auto& manifest = engine_->Scenes().Manifest();
    const int index = manifest.Entries().empty() ? 0 : manifest.Entries().back().buildIndex + 1;
    manifest.Add({index, std::filesystem::path(file).stem().string(), file, {}});
    return engine_->Scenes().LoadNow(index);
}

int GameHost::Run() {
    std::unique_ptr<ScriptDriver> script;
    if (!options_.script.empty()) {
        std::string error;
        auto commands = ScriptDriver::Read(options_.script, error);
        if (!commands) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kExitScriptFailed;
        }
        // The driver captures the log from the start, so expect-log sees
        // the start-up lines too.
        script = std::make_unique<ScriptDriver>(options_.script, std::move(*commands));
    }
    CatchStopSignals();
    if (!StartUp()) {
        std::fprintf(stderr, "kav-game: start-up failed (see the log above)\n");
        return kExitStartUpFailed;
    }
    if (script) {
        script->AddCommand("platform-answer", [this](const ScriptCommand& c) {
            return platform_->PlatformAnswerCommand(c);
        });
        script->AddCommand("expect-sent", [this](const ScriptCommand& c) {
            return platform_->ExpectSentCommand(c);
        });
        script->AddCommand("expect-banner", [this](const ScriptCommand& c) {
            return platform_->ExpectBannerCommand(c);
        });
        script->AddCommand("expect-native", [this](const ScriptCommand& c) {
            return platform_->ExpectNativeCommand(c);
        });
        script->AddCommand("close-native", [this](const ScriptCommand& c) {
            return platform_->CloseNativeCommand(c);
        });
        script->AddCommand("close-banner", [this](const ScriptCommand& c) {
            return platform_->CloseBannerCommand(c);
        });
        script->AddCommand("stats", [this](const ScriptCommand& c) {
            if (!c.args.empty())
                return std::string("\"stats\" takes 0 argument(s), got ") +
                       std::to_string(c.args.size());
            Log::Info(stats_.Line(*engine_));
            return std::string();
        });
    }
    if (options_.exportTake) {
        export_ = std::make_unique<TakeExport>(*options_.exportTake, options_.exportOut);
        if (!export_->Begin(*engine_))
            return kExitStartUpFailed;
    }
    if (script && window_) {
        // The window's focus comes and goes with the other windows on the
        // display (tests share one); a script says itself when the player
        // is away (`focus lost`).
        window_->SetFollowsFocus(false);
        // A screenshot is the window's back buffer: the last frame drawn
        // again, overlays and all, read before it would be shown.
        script->SetScreenshotWriter([this](const std::string& file) {
            window_->Draw(overlay_);
            return screenshots_.Write(window_->Renderer(), file);
        });
    }
    // Headless runs go as fast as the machine allows on simulated time; a
    // player's run keeps to the wall clock: each frame is as long as it
    // really took (displays differ in refresh rate), and the loop sleeps to
    // the frame time unless presenting waits for the display.
    FramePacer pacer(window_ && window_->VsyncActive());
    const double frameTime = options_.frameTime;
    double simulated = 0.0;
    auto next = std::chrono::steady_clock::now();
    auto last = next;
    while (!engine_->QuitRequested()) {
        if (gStopSignal != 0) {
            Log::Info(std::string("stopping: ") + (gStopSignal == SIGINT ? "SIGINT" : "SIGTERM") +
                      " received");
            break;
        }
        if (options_.seconds && simulated + 1e-9 >= *options_.seconds)
            break;
        if (window_ && !PumpWindow())
            break;  // the player closed the window
        if (script && !RunScriptStep(*script))
            break;
        double delta = frameTime;
        if (window_) {
            const auto now = std::chrono::steady_clock::now();
            // A stall (a dragged window, a debugger) counts as one long
            // frame, not as a jump that skips the game ahead.
            delta = std::min(kMaxFrameTime, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        const auto frameStart = std::chrono::steady_clock::now();
        engine_->Frame(delta);
        stats_.NoteFrame(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
        simulated += delta;
        if (export_ && export_->AfterFrame(*engine_))
            return export_->Succeeded() ? kExitDone : kExitStartUpFailed;
        if (!window_) {
            LetTheNetworkAnswer(*engine_, frameStart, frameTime);
            continue;
        }
        PresentWindow();
        pacer.Note(std::chrono::duration<double>(std::chrono::steady_clock::now() - last).count());
        if (pacer.JustFoundOut())
            Log::Info("window: presenting does not wait for the display; keeping to " +
                      std::to_string(static_cast<int>(1.0 / frameTime + 0.5)) + " frames a second");
        if (pacer.HostPaces()) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(frameTime));
            // A late loop starts again from now instead of racing to catch up.
            next =
                std::max(next, std::chrono::steady_clock::now() -
                                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(frameTime)));
            std::this_thread::sleep_until(next);
        }
    }
    if (script && script->Failure().size())
        return kExitScriptFailed;
    return engine_->ExitCode();
}

bool GameHost::PumpWindow() {
    // While the rewarded video or a native card is up it covers the game:
    // presses go to its close button, not to what lies beneath. A banner
    // claims only its close button and lets every other press through.
    const bool video = static_cast<bool>(platform_->VideoOnShow());
    const bool native = static_cast<bool>(platform_->NativeOnShow());
    const bool banner = static_cast<bool>(platform_->BannerOnShow());
    if (!video && !native && !banner)
        return window_->PumpEvents();
    modalPresses_.clear();
    const bool open = (video || native)
                          ? window_->PumpEvents(modalPresses_)
                          : window_->PumpEvents(modalPresses_, BannerStrip::CloseRect());
    // Escape closes what covers the game, as its close button does.
    if (window_->EscapeTaken()) {
        if (video)
            platform_->CloseVideo();
        else
            platform_->CloseNative();
        return open;
    }
    for (const glm::vec2& press : modalPresses_) {
        if (video && videoOverlay_.HitsClose(press)) {
            platform_->CloseVideo();
            break;
        }
        if (!video && native && nativeCard_.HitsClose(press)) {
            platform_->CloseNative();
            break;
        }
        if (!video && !native) {
            platform_->CloseBanner();
            break;
        }
    }
    return open;
}

void GameHost::PresentWindow() {
    const auto& banner = platform_->BannerOnShow();
    const auto& native = platform_->NativeOnShow();
    const auto& video = platform_->VideoOnShow();
    if (!banner && !native && !video) {
        overlay_.clear();
        window_->Present();
        return;
    }
    // Kept between frames: once its strings have grown to their size the
    // steady frames allocate nothing.
    overlay_.clear();
    if (banner) {
        const auto& items = bannerStrip_.Items(banner->iMsgId);
        overlay_.insert(overlay_.end(), items.begin(), items.end());
    }
    if (native) {
        const auto& items = nativeCard_.Items(native->iMsgId, native->kind);
        overlay_.insert(overlay_.end(), items.begin(), items.end());
    }
    if (video) {
        const double progress = platform_->VideoProgress();
        const auto& items = videoOverlay_.Items(progress, video->length * (1.0 - progress));
        overlay_.insert(overlay_.end(), items.begin(), items.end());
    }
    window_->Present(overlay_);
}

bool GameHost::RunScriptStep(ScriptDriver& script) {
    switch (script.BeforeFrame(*engine_)) {
        case ScriptDriver::State::Running:
            return true;
        case ScriptDriver::State::Failed:
            std::fprintf(stderr, "%s\n", script.Failure().c_str());
            return false;
        case ScriptDriver::State::Finished:
            // A headless run has nobody to hand over to once the script
            // is done; a player's run goes on.
            if (options_.headless)
                engine_->RequestQuit(0);
            return !options_.headless;
    }
    return true;
}

}  // namespace KAV::Host
