// A long run of random input leaves nothing behind: the real binary starts
// as a player's first start does (the notice page with the privacy window,
// consent, the channel's start chain, the menu) and plays a seeded script of
// random input over every scene (taps and drags anywhere, keys, rewarded
// videos answered or refused, and the known ways between the scenes: mode
// buttons, music box drops). It must end cleanly (under AddressSanitizer:
// with no leak). A warm-up first makes every screen and dialog the game
// keeps; from then on every fresh stage must find exactly as many objects,
// tasks, delayed calls and listeners alive as the first one did. A second
// start on the same store then goes through the first scene as a returning
// player's does.
//
// The test command plays a short stretch of game time; KAV_SOAK_MINUTES
// plays longer (600: ten hours), KAV_SOAK_SEED replays a failed run and
// KAV_SOAK_FRAME_TIME sets the simulated frame (docs/reliability.md).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "DevServicesProcess.h"
#include "GameRun.h"

namespace KAV::E2E {
namespace {

constexpr double kDefaultMinutes = 20.0;
// The random input of the test command, the same every time; the seed of
// a longer run by hand is its own choice.
constexpr unsigned kDefaultSeed = 77;
constexpr double kDefaultFrameTime = 1.0 / 30.0;
// Between two fresh stages, at most this much random play.
constexpr double kEpisodeSeconds = 90.0;
// Rounds of the warm-up tour. The dialog manager keeps one window per
// title, but a title shown on a window another title made first gets its
// own window only at a later showing, and a native card or the eye-care
// dialog may come in front of a tap: four rounds of every title settle
// that for good.
constexpr int kWarmUpRounds = 4;

constexpr const char* kMenu = "UIManager/CanvasUI/Main_UI";
constexpr const char* kModes =
    "\"UIManager/CanvasUI/Main_UI/Select_UI/Scroll View/Viewport/Content/Btn_Mode";

double EnvNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atof(text) : fallback;
}

// Writes the script: the first scene, a warm-up tour of every screen and
// dialog, then episodes, each from a known place (a fresh stage, or the
// music stage), known moves first, then random input; a `stats` line after
// every fresh stage is what the test compares.
class SoakScript {
public:
    SoakScript(unsigned seed, double frameTime) : random_(seed), frameTime_(frameTime) {}

    std::string Text(double seconds) {
        FirstStart();
        for (int round = 0; round < kWarmUpRounds; ++round)
            WarmUp();
        FreshStage();
        baseline_ = stages_ - 1;
        while (played_ < seconds) {
            switch (Pick(0, 3)) {
                case 0:
                case 1:
                    MenuEpisode();
                    break;
                case 2:
                    StageEpisode();
                    break;
                default:
                    Monkey(Real(5.0, kEpisodeSeconds));
                    break;
            }
        }
        FreshStage();
        out_ << "quit\n";
        return out_.str();
    }

    // The next start of the same player: the notice page without the
    // privacy window, random input on it while the chain runs, the menu.
    std::string NextStartText() {
        out_.str("");
        out_ << "frames 2\n";
        out_ << "expect-active GameEntry/Canvas/pag_Advise true\n";
        Monkey(Real(0.5, 3.0), false);
        Wait(4.5);
        CloseProtocolPage();
        out_ << "expect-active " << kMenu << " true\n";
        out_ << "stats\nprefs dump\nquit\n";
        return out_.str();
    }

    // The `stats` line (from 0) of the first fresh stage after the warm-up.
    std::size_t Baseline() const { return baseline_; }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double Real(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    void Frames(int n) {
        out_ << "frames " << n << "\n";
        played_ += n * frameTime_;
    }
    // Frames rather than `wait`: the random input may have paused the game
    // (time scale 0), where a wait for game time would never end.
    void Wait(double seconds) {
        Frames(std::max(1, static_cast<int>(std::ceil(seconds / frameTime_))));
    }
    std::string Pixel() {
        return std::to_string(Pick(0, 1920)) + "," + std::to_string(Pick(0, 1080));
    }
    void Stats() {
        out_ << "stats\n";
        ++stages_;
    }

    // A first start as the player meets it: the notice page with the
    // privacy window over it, random input on both (refusing, reading the
    // user agreement, tapping beside the window), then agreeing (unless a
    // tap already did), and more random input. The channel's start chain
    // runs meanwhile, and 3 s after its last answer the main scene takes
    // over from the notice page (below the privacy window while that is up).
    void FirstStart() {
        out_ << "frames 2\n";
        out_ << "expect-active GameEntry/Canvas/pag_Advise true\n";
        out_ << "expect-active PrivacyWnd/Panel true\n";
        Monkey(Real(2.0, 20.0), false);
        out_ << "try click PrivacyWnd/Panel/Card/ysok\n";
        Frames(1);
        out_ << "expect-active PrivacyWnd/Panel false\n";
        Monkey(Real(0.5, 3.0), false);
        Wait(4.5);
        // The chain is done and the main scene has taken over (the input
        // may have gone on from the menu by now).
        out_ << "expect-active GameEntry/Canvas/pag_Advise false\n";
    }

    // The user agreement opened from the notice page stays over the menu
    // until its close button.
    void CloseProtocolPage() {
        out_ << "try click GameEntry/Canvas/pag_Protocol/Card/btn_close\n";
        Frames(1);
    }

    // Whatever dialog is up: the cancel button of a dialog, the close
    // button of a prompt, the native card.
    void CloseDialogs() {
        out_ << "try close-native\n";
        Frames(2);
        for (const char* button :
             {"HUDParent/HUDWnd/CancelBtn", "HUDParent/HUDWnd/CancelBtn",
              "HUDParent/HUDWnd/CloseBtn", "UIManager/PromptParent/PromptWnd/CancleBtn",
              "UIManager/PromptParent/PromptWnd/CloseBtn"}) {
            out_ << "try click " << button << "\n";
            Wait(0.6);
        }
    }

    // A deliberate tap in the warm-up: the native card and the eye-care
    // dialog come by themselves every 30 s and take the presses where they
    // are, so both go first (the dialog fades out over some frames).
    void Tap(const std::string& path) {
        out_ << "try close-native\n";
        out_ << "try click HUDParent/HUDWnd/CancelBtn\n";
        Frames(30);
        out_ << "try click " << path << "\n";
    }

    // Every screen and dialog the game makes once and keeps, made on
    // purpose: the menu's two video offers, the stamina offer of a mode
    // button, the music stage's locked box, the loading screen, the run,
    // its pause screen, its end screen with the offer of more time, and
    // the eye-care dialog that comes with the natives after a minute. A
    // tap that something came in front of is made good in a later round.
    void WarmUp() {
        // From a fresh stage by its own button to the menu, wherever the
        // input before left the game.
        FreshStage(false);
        Tap("MenuCanvas/BackToMenu");
        Frames(1);
        Wait(3.0);
        CloseDialogs();
        const std::string menu = kMenu;
        const std::string mode = kModes;
        out_ << "prefs set CurrentPower int 5\n";
        for (const char* offer : {"/CoinPanel/Add", "/PowerPanel/Add", "/StaminaPanel/Add"}) {
            Tap(menu + offer);
            Frames(2);
            CloseDialogs();
        }
        out_ << "prefs set CurrentPower int 0\n";
        Tap(mode + "3\"");
        Frames(2);
        CloseDialogs();
        out_ << "prefs set CurrentPower int 5\n";
        Tap(mode + "3\"");
        Frames(1);
        Wait(3.0);
        Tap("StageCanvas/MusicBoxes/Box9/Lock");
        Frames(2);
        CloseDialogs();
        Tap("MenuCanvas/BackToMenu");
        Frames(1);
        Wait(3.0);
        CloseDialogs();
        Tap(mode + "1\"");
        Frames(1);
        Wait(2.6);
        Tap("UIManager/CanvasUI/Game_UI/Pause");
        Frames(1);
        Tap("UIManager/CanvasUI/Pause_UI/Panel/ResumeButton");
        Frames(1);
        // The time runs out: the end screen, and the offer of more time.
        Wait(62.0);
        CloseDialogs();
        Tap("UIManager/CanvasUI/End_UI/Panel/ReGameButton");
        Frames(2);
        CloseDialogs();
        Tap("UIManager/CanvasUI/End_UI/Panel/ReturnToMainButton");
        Frames(1);
        Wait(3.0);
        CloseDialogs();
        // On the menu: what the round has made so far.
        Stats();
    }

    // The way back to a known place, whatever the random input left: a
    // fresh music stage, after any load the input started, with whatever
    // dialog or ad it opened closed. The `stats` line here is what the test
    // compares. (The script's `load-scene` alone would leave the screen of
    // the scene before over the stage: the game's own ways hide it.)
    void FreshStage(bool stats = true) {
        // The player's ways first, as far as they lead from where the input
        // left the game: out of a run by its pause screen or its end screen,
        // off a stage by its button, and from the menu by a mode button.
        CloseProtocolPage();
        CloseDialogs();
        Tap("UIManager/CanvasUI/Game_UI/Pause");
        Frames(1);
        for (const char* back :
             {"UIManager/CanvasUI/Pause_UI/Panel/ReturnToMainButton",
              "UIManager/CanvasUI/End_UI/Panel/ReturnToMainButton", "MenuCanvas/BackToMenu"}) {
            Tap(back);
            Frames(1);
            Wait(3.0);
        }
        CloseDialogs();
        out_ << "prefs set CurrentPower int 5\n";
        Tap(std::string(kModes) + "3\"");
        Frames(1);
        Wait(3.0);
        // Then the stage anew, wherever those ways stopped short (a screen
        // they did not close stays over it).
        out_ << "load-scene 3\n";
        Frames(10);
        Wait(3.0);
        out_ << "expect-active StageCanvas true\n";
        // Dialogs and ads the random input opened stay over every scene.
        CloseProtocolPage();
        CloseDialogs();
        if (stats)
            Stats();
    }

    // From the stage's own button to the menu, and on with a mode button
    // to the collect run or one of the stages.
    void MenuEpisode() {
        FreshStage();
        out_ << "try click MenuCanvas/BackToMenu\n";
        Frames(1);
        Wait(3.0);
        // Enough stamina for the button to lead on rather than offer a video.
        out_ << "prefs set CurrentPower int 5\n";
        out_ << "try click " << kModes << Pick(1, 6) << "\"\n";
        Frames(1);
        Wait(2.6);
        Monkey(Real(5.0, kEpisodeSeconds));
    }

    // Music boxes dropped on the performers, a take recorded, then anything.
    void StageEpisode() {
        FreshStage();
        if (Pick(0, 1) == 0) {
            out_ << "try click StageCanvas/RecordPanel/StartRecordBtn\n";
            Wait(3.3);
        }
        for (int drops = Pick(1, 5); drops > 0; --drops) {
            out_ << "try drag StageCanvas/MusicBoxes/Box" << Pick(1, 8) << " to "
                 << (Pick(0, 1) == 0 ? "260,570" : "460,570") << "\n";
            Frames(10);
            Wait(Real(0.1, 2.0));
        }
        Monkey(Real(5.0, kEpisodeSeconds));
    }

    // Random input: taps, drags, held keys, platform answers (not on the
    // first scene, whose start chain waits for the platform's own answers),
    // idle time.
    void Monkey(double seconds, bool platformAnswers = true) {
        static const char* kKeys[] = {"W",     "A", "S", "D",          "Up",     "Left",
                                      "Space", "C", "R", "Left Shift", "Escape", "Return"};
        static const int kMessages[] = {205, 209, 210, 211, 212, 105, 305};
        const double until = played_ + seconds;
        while (played_ < until) {
            switch (Pick(0, 9)) {
                case 0:
                case 1:
                case 2: {
                    const std::string at = Pixel();
                    out_ << "press " << at << "\n";
                    Frames(Pick(1, 20));
                    out_ << "release " << at << "\n";
                    Frames(1);
                    break;
                }
                case 3:
                case 4:
                    out_ << "drag " << Pixel() << " to " << Pixel() << "\n";
                    played_ += 10 * frameTime_;
                    break;
                case 5:
                case 6: {
                    const char* key = kKeys[Pick(0, std::size(kKeys) - 1)];
                    out_ << "key \"" << key << "\" down\n";
                    Frames(Pick(1, 120));
                    out_ << "key \"" << key << "\" up\n";
                    played_ += frameTime_;
                    break;
                }
                case 7:
                    if (!platformAnswers) {
                        Frames(Pick(1, 30));
                        break;
                    }
                    out_ << "platform-answer " << kMessages[Pick(0, std::size(kMessages) - 1)]
                         << " " << Pick(0, 1) << "\n";
                    Frames(2);
                    break;
                default:
                    Frames(Pick(1, 300));
                    break;
            }
        }
    }

    std::mt19937 random_;
    double frameTime_;
    double played_ = 0.0;
    std::size_t stages_ = 0;
    std::size_t baseline_ = 0;
    std::ostringstream out_;
};

struct Stats {
    long objects = 0;
    long tasks = 0;
    long invocations = 0;
    long listeners = 0;
    long rssKiB = 0;
    double longestMs = 0.0;
    std::string line;

    bool SameAlive(const Stats& other) const {
        return objects == other.objects && tasks == other.tasks &&
               invocations == other.invocations && listeners == other.listeners;
    }
};

long NumberAfter(const std::string& line, const std::string& label) {
    const std::size_t at = line.find(label);
    return at == std::string::npos ? -1 : std::atol(line.c_str() + at + label.size());
}

std::vector<Stats> ReadStats(const std::string& out) {
    std::vector<Stats> all;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("stats: ")) {
            Stats s;
            s.objects = NumberAfter(line, "objects ");
            s.tasks = NumberAfter(line, "tasks ");
            s.invocations = NumberAfter(line, "invocations ");
            s.listeners = NumberAfter(line, "listeners ");
            s.rssKiB = NumberAfter(line, "rss ");
            const std::size_t at = line.find("longest frame ");
            s.longestMs = at == std::string::npos ? 0.0 : std::atof(line.c_str() + at + 14);
            s.line = line;
            all.push_back(s);
        }
    return all;
}

TEST(SoakTest, RandomInputOverEverySceneLeavesNoObjectsTasksListenersOrLeaksBehind) {
    const double minutes = EnvNumber("KAV_SOAK_MINUTES", kDefaultMinutes);
    const double frameTime = EnvNumber("KAV_SOAK_FRAME_TIME", kDefaultFrameTime);
    const unsigned seed =
        static_cast<unsigned>(EnvNumber("KAV_SOAK_SEED", static_cast<double>(kDefaultSeed)));
    SCOPED_TRACE("KAV_SOAK_SEED=" + std::to_string(seed));

    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    SoakScript soak(seed, frameTime);
    const std::filesystem::path script = folder.WorkDir() / "soak.txt";
    std::ofstream(script) << soak.Text(minutes * 60.0);
    const std::filesystem::path again = folder.WorkDir() / "again.txt";
    std::ofstream(again) << soak.NextStartText();
    // The outside services answer as they should, so the ad frame's gating
    // rules let the banners, the natives and the eye-care dialog come.
    DevServicesProcess services;
    ASSERT_FALSE(services.Address().empty()) << "kav-dev-services did not start";
    // clang-format off
    const std::vector<std::string> common{
        "--headless", "--frame-time", std::to_string(frameTime),
        "--clock", "2026-12-25 10:00:00",
        "--ip-location-url", services.Address(),
        "--switch-url", services.Address() + "/switch",
        "--switch-service-url", services.Address(),
        "--script"};
    // clang-format on

    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> arguments = common;
    arguments.push_back(script.string());
    // A run by hand may be long: a tenth of its game time in wall time at
    // most, however slow the build.
    const GameRun run = folder.Start(arguments)->Wait(std::max(600.0, minutes * 6.0));
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 20000 ? run.err.size() - 20000
                                                                        : 0);
    // The first start went through the notice, the consent and the chain.
    EXPECT_EQ(run.OutCount("Advise: no consent recorded"), 1) << run.out.substr(0, 20000);
    EXPECT_GE(run.OutCount("安卓传来信息 游戏中心 : 1"), 1) << run.out.substr(0, 20000);
    // The warm-up made what it is there to make.
    EXPECT_GE(run.OutCount("开始游戏"), 1) << "the collect run";

    const std::vector<Stats> stages = ReadStats(run.out);
    ASSERT_GT(stages.size(), soak.Baseline() + 1) << "the script reached its end";
    const Stats& first = stages[soak.Baseline()];
    const Stats& last = stages.back();
    double longest = 0.0;
    std::string series;
    std::string lines;
    std::size_t unlike = 0;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        longest = std::max(longest, stages[i].longestMs);
        series += (series.empty() ? "" : " ") + std::to_string(stages[i].objects);
        lines += (i == soak.Baseline() ? "first after the warm-up: " : "") + stages[i].line + "\n";
        if (i > soak.Baseline() && !stages[i].SameAlive(first))
            ++unlike;
    }
    std::cout << "soak: " << minutes << " min of game time at " << frameTime << " s a frame, "
              << wall << " s wall, " << stages.size() - soak.Baseline()
              << " fresh stages after the warm-up; objects " << first.objects << " first, "
              << last.objects << " last; tasks " << first.tasks << " first, " << last.tasks
              << " last; invocations " << first.invocations << " first, " << last.invocations
              << " last; listeners " << first.listeners << " first, " << last.listeners
              << " last; rss " << first.rssKiB << " KiB first, " << last.rssKiB
              << " KiB last; longest frame " << longest << " ms; " << Complaints(run).size()
              << " warning/error lines (seed " << seed
              << ")\nobjects after each warm-up round on the "
              << "menu, then at each fresh stage: " << series << "\n";
    // Every screen and dialog the game keeps was made in the warm-up; from
    // then on a fresh stage finds exactly what the first one found. One
    // object, task or listener more per visit is a leak.
    EXPECT_EQ(unlike, 0u) << "what is alive at a fresh stage changed after the warm-up:\n" << lines;

    // The next start on the store the long run left: the first scene as a
    // returning player meets it.
    arguments = common;
    arguments.push_back(again.string());
    const GameRun next = folder.Run(arguments);
    ASSERT_EQ(next.exitCode, 0) << next.Both();
    EXPECT_EQ(next.OutCount("Advise: no consent recorded"), 0) << next.Both();
    EXPECT_TRUE(next.OutHas("prefs PrivacyWnd = 1")) << next.Both();
}

}  // namespace
}  // namespace KAV::E2E
