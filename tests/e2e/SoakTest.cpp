// A long run of random input leaves nothing behind: the real binary plays a
// seeded script of random input over the menu, the collect run and the
// music stage (taps and drags anywhere, keys, rewarded videos answered or
// refused, and the known ways between the scenes: mode buttons, music box
// drops) and must end cleanly (under AddressSanitizer: with no leak), with as
// many objects and tasks alive at the last fresh stage as at the first.
//
// The test command plays a short stretch of game time; KAV_SOAK_MINUTES
// plays longer (600: ten hours), KAV_SOAK_SEED replays a failed run and
// KAV_SOAK_FRAME_TIME sets the simulated frame (docs/reliability.md).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "EntryScene.h"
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
// The objects of every screen and dialog the game makes once and keeps.
constexpr long kScreensMadeOnce = 400;

double EnvNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atof(text) : fallback;
}

// Writes the script: episodes, each from a known place (a fresh stage, or the
// music stage), known moves first, then random input; a `stats` line after
// every fresh stage is what the test compares.
class SoakScript {
public:
    SoakScript(unsigned seed, double frameTime) : random_(seed), frameTime_(frameTime) {}

    std::string Text(double seconds) {
        Wait(1.0);  // the first scene hands over to the menu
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

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double Real(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    void Frames(int n) {
        out_ << "frames " << n << "\n";
        played_ += n * frameTime_;
    }
    void Wait(double seconds) {
        out_ << "wait " << seconds << "\n";
        played_ += seconds;
    }
    std::string Pixel() {
        return std::to_string(Pick(0, 1920)) + "," + std::to_string(Pick(0, 1080));
    }

    // The way back to a known place, whatever the random input left: a
    // fresh music stage, after any load the input started, with whatever
    // dialog or ad it opened closed. The `stats` line here is what the test
    // compares.
    void FreshStage() {
        out_ << "load-scene 3\n";
        Frames(10);
        Wait(3.0);
        out_ << "expect-active StageCanvas true\n";
        // Dialogs and ads the random input opened stay over every scene.
        out_ << "try close-native\n";
        Frames(2);
        for (const char* button : {"HUDParent/HUDWnd/CancelBtn", "HUDParent/HUDWnd/CloseBtn",
                                   "UIManager/PromptParent/PromptWnd/CancleBtn",
                                   "UIManager/PromptParent/PromptWnd/CloseBtn"}) {
            out_ << "try click " << button << "\n";
            Wait(0.6);
        }
        out_ << "stats\n";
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
        out_ << "try click \"UIManager/CanvasUI/Main_UI/Select_UI/Scroll "
                "View/Viewport/Content/Btn_Mode"
             << Pick(1, 6) << "\"\n";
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

    // Random input: taps, drags, held keys, platform answers, idle time.
    void Monkey(double seconds) {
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
    std::ostringstream out_;
};

struct Stats {
    long objects = 0;
    long tasks = 0;
    long rssKiB = 0;
    double longestMs = 0.0;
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
            s.rssKiB = NumberAfter(line, "rss ");
            const std::size_t at = line.find("longest frame ");
            s.longestMs = at == std::string::npos ? 0.0 : std::atof(line.c_str() + at + 14);
            all.push_back(s);
        }
    return all;
}

TEST(SoakTest, RandomInputOverEverySceneLeavesNoObjectsTasksOrLeaksBehind) {
    const double minutes = EnvNumber("KAV_SOAK_MINUTES", kDefaultMinutes);
    const double frameTime = EnvNumber("KAV_SOAK_FRAME_TIME", kDefaultFrameTime);
    const unsigned seed =
        static_cast<unsigned>(EnvNumber("KAV_SOAK_SEED", static_cast<double>(kDefaultSeed)));
    SCOPED_TRACE("KAV_SOAK_SEED=" + std::to_string(seed));

    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string entry = WriteEntryScene(folder.WorkDir());
    const std::filesystem::path script = folder.WorkDir() / "soak.txt";
    std::ofstream(script) << SoakScript(seed, frameTime).Text(minutes * 60.0);

    const auto started = std::chrono::steady_clock::now();
    const GameRun run =
        folder.Run({"--headless", "--scene-file", entry, "--frame-time", std::to_string(frameTime),
                    "--clock", "2026-12-25 10:00:00", "--script", script.string()});
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 20000 ? run.err.size() - 20000
                                                                        : 0);

    const std::vector<Stats> menus = ReadStats(run.out);
    ASSERT_GE(menus.size(), 2u) << "the script reached its end";
    // Screens are made on first use and kept for the next (the run's, the
    // end screen, the prompt): the count rises in steps while the random
    // input finds them, by less than kScreensMadeOnce in all, and then
    // stays. A leak of one object a visit passes that over a long run.
    const std::size_t half = menus.size() / 2;
    const Stats& first = menus.front();
    long mostObjects = 0;
    long mostTasks = 0;
    double longest = 0.0;
    for (std::size_t i = 0; i < menus.size(); ++i) {
        if (i <= half) {
            mostObjects = std::max(mostObjects, menus[i].objects);
            mostTasks = std::max(mostTasks, menus[i].tasks);
        }
        longest = std::max(longest, menus[i].longestMs);
    }
    const Stats& last = menus.back();
    std::string series;
    for (const Stats& menu : menus)
        series += (series.empty() ? "" : " ") + std::to_string(menu.objects);
    std::cout << "soak: " << minutes << " min of game time at " << frameTime << " s a frame, "
              << wall << " s wall, " << menus.size() << " fresh stages; objects " << first.objects
              << " first, " << mostObjects << " most in the first half, " << last.objects
              << " last; tasks " << first.tasks << " first, " << last.tasks << " last; rss "
              << first.rssKiB << " KiB first, " << last.rssKiB << " KiB last; longest frame "
              << longest << " ms; " << Complaints(run).size() << " warning/error lines (seed "
              << seed << ")\nobjects at each fresh stage: " << series << "\n";
    std::string lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("stats: "))
            lines += line + "\n";
    EXPECT_LE(last.objects, first.objects + kScreensMadeOnce) << "objects alive grew:\n" << lines;
    EXPECT_LE(last.tasks, mostTasks) << "tasks waiting grew:\n" << lines;
}

}  // namespace
}  // namespace KAV::E2E
