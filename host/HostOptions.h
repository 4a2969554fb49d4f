#pragma once

#include <optional>
#include <string>

#include "engine/core/DateTime.h"
#include "host/HostSettings.h"

namespace KAV::Host {

// What the command line asks of a run.
struct HostOptions {
    static constexpr int kMusicStageBuildIndex = 3;

    bool headless = false;
    std::optional<double> seconds;  // simulated seconds, then quit
    double frameTime = 1.0 / 60.0;
    int scene = 0;
    // --scene-file FILE: start in this scene data file (a path, or a name in
    // the assets folder) rather than at a build index; for scenes outside the
    // build list, such as test scenes.
    std::string sceneFile;
    std::string dataDir;
    std::string logFile;
    std::optional<engine::DateTime> clock;
    std::string assetsDir;
    // --check-assets [DIR]: check every data file of DIR (default: the assets
    // folder) instead of playing.
    std::optional<std::string> checkAssets;
    std::string script;  // --script FILE: scripted play
    // --export-take ID --out FILE: writes a kept take as a WAV file, headless.
    std::optional<long long> exportTake;
    std::string exportOut;
    // Settings of the outside world: the settings file, then the
    // environment, then the flags.
    HostSettings settings;

    // Parses argv. On --help or a bad argument it prints and gives the exit
    // code to end with; otherwise none.
    std::optional<int> Parse(int argc, char** argv);
};

}  // namespace KAV::Host
