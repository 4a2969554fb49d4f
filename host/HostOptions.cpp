/*
 * Turns the command line into the fields of a run's options. Defaults and stored settings are put
 * in place first, then the parser overwrites what the flags name, and last come the checks and
 * choices that involve several options. The result is an exit code when the run should end here,
 * or nothing when it should go on.
 */
#include "host/HostOptions.h"

#include <CLI/CLI.hpp>

#include <climits>
#include <cstdio>
#include <limits>

#include "host/ExitCode.h"
#include "host/FlagCheck.h"

namespace KAV::Host {

std::optional<int> HostOptions::Parse(int argc, char** argv) {
    CLI::App app{"kav-game: the music stage, the collect run and the shell around them"};
    app.set_version_flag("--version", "0.1.0");
    // The parser keeps references to these locals and to the fields, and writes through them
    // during parse, so they must live until it has returned.
    std::string clockText;
    double secondsValue = 0.0;
    assetsDir = KAV_DEFAULT_ASSETS_DIR;

    app.add_flag("--headless", headless, "Run without a window on simulated time");
    // Frames longer than a second are typing mistakes.
    auto* secondsOpt =
        app.add_option("--seconds", secondsValue, "Simulated seconds to run, then quit")
            ->check(
                FlagCheck::Number("a number ≥ 0", 0.0, false, std::numeric_limits<double>::max()));
    app.add_option("--frame-time", frameTime, "Seconds per simulated frame (default 1/60)")
        ->check(FlagCheck::Number("a number of seconds above 0 and at most 1", 0.0, true, 1.0));
    app.add_option("--scene", scene, "Start at this build index instead of 0")
        ->check(FlagCheck::WholeNumber("a whole number ≥ 0", 0, INT_MAX));
    app.add_option("--scene-file", sceneFile,
                   "Start in this scene data file (a path, or a name in the assets folder)");
    app.add_option("--data-dir", dataDir,
                   "Folder of the preferences store (default $XDG_DATA_HOME/kav-game)");
    app.add_option("--log-file", logFile, "Also write the log to this file");
    app.add_option("--clock", clockText, "Pin the wall clock: \"yyyy-MM-dd HH:mm:ss\"");
    app.add_option("--assets", assetsDir, "Folder of the authored data")
        ->check(CLI::ExistingDirectory);
    app.add_option("--script", script,
                   "Play the commands of FILE against the game (docs/scripting.md)")
        ->check(CLI::ExistingFile);
    long long exportId = 0;
    auto* exportOpt =
        app.add_option("--export-take", exportId,
                       "Write the kept take ID as a 48 kHz 16-bit stereo WAV file (with --out) "
                       "and exit; runs headless")
            ->check(FlagCheck::WholeNumber("a take number ≥ 1", 1, INT_MAX));
    app.add_option("--out", exportOut, "The WAV file --export-take writes");
    std::string checkDir;
    auto* checkOpt =
        app.add_option("--check-assets", checkDir,
                       "Check every scene, template and data asset of DIR (default: the "
                       "assets folder), print each fault and exit; non-zero when there is one")
            ->expected(0, 1)
            ->type_name("[DIR]");

    settings.Load();  // first, so the flags win
    settings.AddOptions(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        app.exit(e);
        return kExitDone;
    } catch (const CLI::CallForAllHelp& e) {
        app.exit(e);
        return kExitDone;
    } catch (const CLI::CallForVersion& e) {
        app.exit(e);
        return kExitDone;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "kav-game: %s\nRun with --help for more information.\n",
                     FlagCheck::Readable(e.what()).c_str());
        return kExitBadCommandLine;
    }
    if (secondsOpt->count() > 0)
        seconds = secondsValue;
    // An export overrides what --headless and --scene said: it runs without a window in the music
    // stage. A missing --out ends the run before any of these fields change.
    if (exportOpt->count() > 0) {
        if (exportOut.empty()) {
            std::fprintf(stderr, "kav-game: --export-take needs --out FILE.wav\n");
            return kExitBadCommandLine;
        }
        exportTake = exportId;
        headless = true;
        scene = kMusicStageBuildIndex;
    }
    if (checkOpt->count() > 0)
        checkAssets = checkDir.empty() ? assetsDir : checkDir;
    if (!clockText.empty()) {
        // Parsed here rather than by a check on the option, so a bad clock needs its own message
        // and exit code.
        clock = engine::DateTime::Parse(clockText);
        if (!clock) {
            std::fprintf(stderr,
                         "kav-game: --clock: \"%s\" is not a date and time (yyyy-MM-dd HH:mm:ss)\n",
                         clockText.c_str());
            return kExitBadCommandLine;
        }
    }
    return std::nullopt;
}

}  // namespace KAV::Host
