// The command line and the first run, through the real binary: the exit
// codes, the refusals a person can read, a run without a display, the data
// folder one game owns, and the signals that end a run.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameRun.h"

namespace KAV::E2E {
namespace {

// The exit codes this file expects from the binary, written out as plain numbers so that a
// renumbering in the game fails here. 0 also covers --help, --version and a run ended by SIGINT or
// SIGTERM; 1 is a data folder already in use; 2 is a refused argument.
constexpr int kDone = 0;
constexpr int kStartUpFailed = 1;
constexpr int kBadCommandLine = 2;

// One row of the table below. The name becomes the end of the test's name, so it must be unique in
// the table and hold nothing but letters and digits, or GoogleTest rejects it.
struct FlagCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;  // on stderr (refusals) or stdout (help)
};

class BadFlagTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(BadFlagTest, EndsWithTheTableCodeAndSaysWhatIsWanted) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.Run(GetParam().arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.Both();
    // Either stream will do, so a row need not say where its text appears; the exit code already
    // tells a refusal from the help and version output.
    EXPECT_TRUE(run.ErrHas(GetParam().message) || run.OutHas(GetParam().message)) << run.Both();
    // Bounds as a person writes them, never a 309-digit number.
    EXPECT_EQ(run.err.find("179769313486231570814527423731704356798070567525844996598917"),
              std::string::npos)
        << run.Both();
}

// The messages are matched as parts of the output, so a row may quote just the piece that matters.
// Refusals come in two forms: -1 reads as a number and fails the range, giving "(got -1)", while
// abc and inf are turned down as no number at all and are quoted back. The refused rows pass
// --headless, so a flag accepted by mistake does not bring up a window.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadFlagTest,
    ::testing::Values(
        FlagCase{"NegativeSeconds",
                 {"--headless", "--seconds", "-1"},
                 kBadCommandLine,
                 "--seconds must be a number ≥ 0 (got -1)"},
        FlagCase{"SecondsThatAreNoNumber",
                 {"--headless", "--seconds", "abc"},
                 kBadCommandLine,
                 "--seconds must be a number ≥ 0 (\"abc\" is not a number)"},
        FlagCase{"EndlessSeconds",
                 {"--headless", "--seconds", "inf"},
                 kBadCommandLine,
                 "--seconds must be a number ≥ 0 (\"inf\" is not a number)"},
        FlagCase{"ZeroFrameTime",
                 {"--headless", "--frame-time", "0"},
                 kBadCommandLine,
                 "--frame-time must be a number of seconds above 0 and at most 1 (got 0)"},
        FlagCase{"FractionalScene",
                 {"--headless", "--scene", "1.5"},
                 kBadCommandLine,
                 "--scene must be a whole number ≥ 0 (\"1.5\" is not a whole number)"},
        FlagCase{"ChannelOutOfRange",
                 {"--headless", "--channel", "7"},
                 kBadCommandLine,
                 "--channel must be a whole number from 0 to 6 (got 7)"},
        FlagCase{"TinyWindow",
                 {"--headless", "--window", "10x10"},
                 kBadCommandLine,
                 "--window must be WIDTHxHEIGHT, from 160x90 to 16384x16384 (got \"10x10\")"},
        FlagCase{"UnknownFlag",
                 {"--headless", "--bogus"},
                 kBadCommandLine,
                 "kav-game: The following argument was not expected: --bogus"},
        FlagCase{"StrayArgument",
                 {"--headless", "stray"},
                 kBadCommandLine,
                 "The following argument was not expected: stray"},
        FlagCase{"BadClock",
                 {"--headless", "--clock", "yesterday"},
                 kBadCommandLine,
                 "--clock: \"yesterday\" is not a date and time"},
        FlagCase{"Help", {"--help"}, kDone, "--window"},
        FlagCase{"Version", {"--version"}, kDone, "0.1.0"}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

TEST(FirstRun, WithoutADisplayTheGameRunsHeadlessAndSaysSoInOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
    };
    const std::vector<Case> cases = {
        {"no display named", {"DISPLAY", "WAYLAND_DISPLAY"}},
        {"a display nobody answers on", {"WAYLAND_DISPLAY", "DISPLAY=:97"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        ASSERT_TRUE(folder.Ok());
        std::vector<std::string> environment = c.environment;
        environment.push_back("DISPLAY");
        // Twenty simulated minutes end at once when the run is headless;
        // a paced window would take twenty minutes, and the test time out.
        const GameRun run = folder.Start({"--seconds", "1200"}, environment)->Wait(120.0);
        EXPECT_EQ(run.exitCode, kDone) << run.Both();
        // Counted, not just looked for: a notice repeated on a later frame or by a second attempt
        // would fail here. The window line is likewise expected once, though no window opens.
        EXPECT_EQ(run.OutCount("running headless"), 1) << run.Both();
        EXPECT_EQ(run.OutCount("window: "), 1) << run.Both();
    }
}

TEST(FirstRun, ASecondGameOnTheSameDataFolderSaysSoAndStops) {
    KAV_REQUIRE_DISPLAY();
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    // A run in a window goes on after its script, until it is told to stop.
    // The player has consented before, so the start-up keeps the store.
    std::ofstream(folder.WorkDir() / "hold.txt")
        << "prefs set PrivacyWnd int 1\nprefs set Owner text first\nprefs dump\n";
    auto first = folder.Start({"--script", "hold.txt"}, WindowedEnvironment(), "first");
    // The dumped value shows that the first game has the store open and has written to it.
    // Starting the second game any earlier would leave it to chance which of the two gets the
    // folder.
    ASSERT_TRUE(first->WaitForOut("prefs Owner = \"first\"")) << first->OutSoFar();

    // The script would overwrite Owner and quit, so a second game let in by mistake still ends by
    // itself and leaves a trace that the last run of this test can find.
    std::ofstream(folder.WorkDir() / "take.txt") << "prefs set Owner text second\nquit\n";
    const GameRun second =
        folder.Start({"--headless", "--script", "take.txt"}, {}, "second")->Wait(120.0);
    EXPECT_EQ(second.exitCode, kStartUpFailed) << second.Both();
    // The refusal has to name the process that holds the folder and the folder itself, so the
    // expected text is built from the running game's own id.
    EXPECT_TRUE(second.ErrHas("another kav-game (process " + std::to_string(first->Pid()) +
                              ") is running on the data folder \"" + folder.DataDir().string() +
                              "\""))
        << second.Both();

    ASSERT_EQ(kill(first->Pid(), SIGTERM), 0);
    // The first game must be gone before the folder is opened again; without this wait the third
    // run could meet the same refusal as the second.
    const GameRun firstRun = first->Wait(60.0);
    EXPECT_EQ(firstRun.exitCode, kDone) << firstRun.Both();

    // The folder is free again, and the second game's write never happened.
    std::ofstream(folder.WorkDir() / "look.txt") << "prefs dump\nquit\n";
    const GameRun after = folder.Run({"--headless", "--script", "look.txt"});
    EXPECT_EQ(after.exitCode, kDone) << after.Both();
    // Had the second game's script run, Owner would read "second" here.
    EXPECT_TRUE(after.OutHas("prefs Owner = \"first\"")) << after.Both();
}

TEST(FirstRun, SigintAndSigtermEndTheRunWithTheStoreSaved) {
    KAV_REQUIRE_DISPLAY();
    // A fresh folder for each signal, so the value saved under SIGINT cannot make the SIGTERM
    // round pass.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        GameFolder folder;
        ASSERT_TRUE(folder.Ok());
        // A player who has consented before: the start-up keeps the store.
        std::ofstream(folder.WorkDir() / "long.txt")
            << "prefs set PrivacyWnd int 1\nprefs set Coins int 77\nprefs dump\n";
        // In a window the run goes on after the script, paced to real time.
        auto game = folder.Start({"--script", "long.txt"}, WindowedEnvironment());
        // Holds the signal back until the script has set both values; sent sooner, it could end
        // the run with nothing to save.
        ASSERT_TRUE(game->WaitForOut("prefs Coins = 77")) << game->OutSoFar();
        ASSERT_EQ(kill(game->Pid(), signal), 0);
        const GameRun run = game->Wait(60.0);
        EXPECT_EQ(run.exitCode, kDone) << run.Both();
        EXPECT_TRUE(run.OutHas(std::string("stopping: ") +
                               (signal == SIGINT ? "SIGINT" : "SIGTERM") + " received"))
            << run.Both();
        // Saved: the write-ahead log was folded into the file and removed.
        const std::filesystem::path store = folder.DataDir() / "prefs.sqlite";
        EXPECT_TRUE(std::filesystem::exists(store));
        // SQLite removes this file when the last connection closes in order. A process struck down
        // by the signal's default action would leave it behind, so its absence shows an orderly
        // close that the exit code alone does not prove.
        EXPECT_FALSE(std::filesystem::exists(store.string() + "-wal"));
        std::ofstream(folder.WorkDir() / "look.txt") << "prefs dump\nquit\n";
        const GameRun after = folder.Run({"--headless", "--script", "look.txt"});
        // Read by a new process, so the 77 comes from the disk and not from the ended game's
        // memory.
        EXPECT_TRUE(after.OutHas("prefs Coins = 77")) << after.Both();
    }
}

TEST(FirstRun, TheWindowSizeComesFromTheSettingsTheEnvironmentOrTheFlag) {
    KAV_REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        std::string settings;  // settings.toml, or none
        std::vector<std::string> environment;
        std::vector<std::string> arguments;
        const char* expected;
    };
    // Each row keeps the sources of the row before and adds a stronger one with a size of its own,
    // so the printed size tells which source won. In the last row the file says 1024x640, the
    // environment 900x500 and the flag 800x600, and 800 x 600 must come out.
    const std::vector<Case> cases = {
        {"the default", "", {}, {}, "window: 1280 x 720"},
        {"the settings file", "[window]\nsize = \"1024x640\"\n", {}, {}, "window: 1024 x 640"},
        {"the environment over the file",
         "[window]\nsize = \"1024x640\"\n",
         {"KAV_WINDOW=900x500"},
         {},
         "window: 900 x 500"},
        {"the flag over both",
         "[window]\nsize = \"1024x640\"\n",
         {"KAV_WINDOW=900x500"},
         {"--window", "800x600"},
         "window: 800 x 600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder folder;
        ASSERT_TRUE(folder.Ok());
        // The default row writes no file at all, so it also covers a start without settings. The
        // config folder lies beside the data folder, under the same parent, and must be filled
        // before the game starts.
        if (!c.settings.empty()) {
            const auto config = folder.DataDir().parent_path() / "config" / "kav-game";
            std::filesystem::create_directories(config);
            std::ofstream(config / "settings.toml") << c.settings;
        }
        std::vector<std::string> environment = c.environment;
        const std::vector<std::string> windowed = WindowedEnvironment();
        environment.insert(environment.end(), windowed.begin(), windowed.end());
        std::vector<std::string> arguments = c.arguments;
        // A run in a window goes on until it is told to stop; the short time limit ends it without
        // a script or a signal.
        arguments.insert(arguments.end(), {"--seconds", "0.1"});
        const GameRun run = folder.Start(arguments, environment)->Wait(120.0);
        EXPECT_EQ(run.exitCode, kDone) << run.Both();
        EXPECT_TRUE(run.OutHas(c.expected)) << run.Both();
    }
}

}  // namespace
}  // namespace KAV::E2E
