// Progress outlives a killed game: the real binary is killed with SIGKILL at
// random moments while it writes progress, and started again, round after
// round. Each start must open the store as it was (no file moved aside, no
// error) and find every write the killed game had logged as written (the
// script's `prefs trace` logs a change once the file holds it), and every
// take it had logged as kept.
//
// The test command runs a few dozen kills; KAV_KILL_TEST_KILLS=1000 runs a
// thousand by hand, KAV_KILL_TEST_SEED=N replays the moments of a failed run
// (docs/reliability.md).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EntryScene.h"
#include "GameRun.h"

namespace KAV::E2E {
namespace {

constexpr const char* kModeButton =
    "\"UIManager/CanvasUI/Main_UI/Select_UI/Scroll View/Viewport/Content/Btn_Mode3\"";
constexpr int kDefaultKills = 24;
constexpr int kJourneys = 2;

int EnvNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    return std::atoi(text);
}

// The script of one round. The store as the game opened it comes first
// (`prefs dump`), then every committed change is logged (`prefs trace`).
// The game's own progress writes happen along the journey: the stage
// version a mode button chooses, the take kept on the stage; between them,
// and all through every wait, the script writes counters of its own, so
// that a kill at any moment lands amid writes.
class ProgressScript {
public:
    explicit ProgressScript(int round) : round_(round) {}

    std::string Text() {
        out_ << "prefs dump\nprefs trace\n";
        Write();
        for (int journey = 0; journey < kJourneys; ++journey) {
            Wait(1.0);
            // No stamina: the mode button offers a video, which the desktop
            // platform layer plays to its end, and the reward pays for the
            // way to the stage.
            out_ << "prefs set CurrentPower int 0\n";
            out_ << "click " << kModeButton << "\nframes 2\n";
            out_ << "expect-active HUDParent/HUDWnd true\n";
            out_ << "click HUDParent/HUDWnd/ConfirmBtn\nframes 2\n";
            out_ << "expect-sent 205\nplatform-answer 205 1\nframes 2\n";
            Wait(0.6);
            out_ << "click " << kModeButton << "\nframes 1\n";
            Wait(2.6);
            out_ << "expect-active StageCanvas true\n";
            out_ << "click StageCanvas/RecordPanel/StartRecordBtn\n";
            Wait(3.3);
            out_ << "drag StageCanvas/MusicBoxes/Box1 to 260,570\n";
            Wait(0.6);
            out_ << "click StageCanvas/StopRecordBtn\nframes 2\n";
            out_ << "click StageCanvas/ResultPanel/KeepBtn\nframes 1\n";
            Wait(0.3);
            out_ << "click MenuCanvas/BackToMenu\nframes 1\n";
            Wait(2.6);
            out_ << "expect-active UIManager/CanvasUI/Main_UI true\n";
        }
        out_ << "quit\n";
        return out_.str();
    }

private:
    // A wait in small steps, a write after each.
    void Wait(double seconds) {
        for (double waited = 0.0; waited + 1e-9 < seconds; waited += 0.1) {
            out_ << "wait 0.1\n";
            Write();
        }
    }
    void Write() {
        ++step_;
        out_ << "prefs set kill.counter int " << round_ * 100000 + step_ << "\n";
        if (step_ % 3 == 0)
            out_ << "prefs set kill.note text \"round " << round_ << " step " << step_ << "\"\n";
    }

    int round_;
    int step_ = 0;
    std::ostringstream out_;
};

// What one run of the script logged, from complete lines only: a line the
// kill cut short was never logged.
struct RunLog {
    std::map<std::string, std::string> dump;  // key -> value as logged
    // key -> each committed value in order; nullopt for a deletion
    std::map<std::string, std::vector<std::optional<std::string>>> writes;
    std::vector<long long> keptTakes;
    bool dumped = false;
};

RunLog Read(const std::string& out) {
    RunLog log;
    std::size_t start = 0;
    for (std::size_t end = out.find('\n'); end != std::string::npos;
         start = end + 1, end = out.find('\n', start)) {
        const std::string line = out.substr(start, end - start);
        static const std::string kWritten = "prefs written ";
        static const std::string kDeleted = "prefs deleted ";
        static const std::string kKept = "[保存录音] ";
        if (line.starts_with(kWritten)) {
            const std::size_t eq = line.find(" = ", kWritten.size());
            if (eq != std::string::npos)
                log.writes[line.substr(kWritten.size(), eq - kWritten.size())].push_back(
                    line.substr(eq + 3));
        } else if (line.starts_with(kDeleted)) {
            log.writes[line.substr(kDeleted.size())].push_back(std::nullopt);
        } else if (line.starts_with(kKept)) {
            const std::size_t id = line.rfind("编号: ");
            if (id != std::string::npos)
                log.keptTakes.push_back(
                    std::atoll(line.c_str() + id + std::string("编号: ").size()));
        } else if (line.starts_with("prefs ") && log.writes.empty()) {
            const std::size_t eq = line.find(" = ");
            if (eq != std::string::npos) {
                log.dump[line.substr(6, eq - 6)] = line.substr(eq + 3);
                log.dumped = true;
            }
        }
    }
    return log;
}

// The faults of a restart. The game writes on one thread and logs each
// write once it is committed, so when it is killed at most one committed
// write has no line yet: the one right after the last line. Every key must
// therefore read as last logged, but for at most one key, which reads as a
// later value (for the script's counter: exactly the next one); nothing
// logged may be missing.
std::vector<std::string> LostWrites(const RunLog& killed, const RunLog& next) {
    std::vector<std::string> mismatched;
    std::vector<std::string> lost;
    for (const auto& [key, values] : killed.writes) {
        const auto found = next.dump.find(key);
        const std::optional<std::string> now =
            found == next.dump.end() ? std::nullopt : std::optional<std::string>(found->second);
        if (now == values.back())
            continue;
        const std::string what = key + ": logged " + values.back().value_or("(deleted)") +
                                 ", found " + now.value_or("nothing");
        const bool counterOff = key == "kill.counter" && values.back() && now &&
                                std::atoll(now->c_str()) != std::atoll(values.back()->c_str()) + 1;
        if (!now || counterOff)
            lost.push_back(what);
        else
            mismatched.push_back(what);
    }
    if (mismatched.size() > 1)
        lost.insert(lost.end(), mismatched.begin(), mismatched.end());
    return lost;
}

// The complaints of a start that say the store did not open as it was.
std::vector<std::string> StoreComplaints(const GameRun& run) {
    std::vector<std::string> found;
    for (const std::string& line : Complaints(run))
        if (line.find("prefs") != std::string::npos ||
            line.find("Preferences") != std::string::npos ||
            line.find("preference") != std::string::npos || line.find("录音") != std::string::npos)
            found.push_back(line);
    return found;
}

// The ids of the kept takes, read from the file as the game left it, and
// the answer of SQLite's integrity check.
std::set<long long> StoredTakes(const std::filesystem::path& file, std::string& integrity) {
    std::set<long long> ids;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        integrity = "cannot open";
        sqlite3_close(db);
        return ids;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    if (sqlite3_prepare_v2(db, "SELECT id FROM takes", -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ids.insert(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ids;
}

TEST(KillTest, NothingLoggedAsWrittenIsLostWhenTheGameIsKilledAtRandomMoments) {
    const int kills = EnvNumber("KAV_KILL_TEST_KILLS", kDefaultKills);
    const unsigned seed =
        static_cast<unsigned>(EnvNumber("KAV_KILL_TEST_SEED", std::random_device{}()));
    std::mt19937 random(seed);
    SCOPED_TRACE("KAV_KILL_TEST_SEED=" + std::to_string(seed));

    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const auto started = std::chrono::steady_clock::now();
    const std::string entry = WriteEntryScene(folder.WorkDir());
    auto startRound = [&folder, &entry](int round) {
        const std::filesystem::path script =
            folder.WorkDir() / ("round-" + std::to_string(round % 2) + ".txt");
        std::ofstream(script) << ProgressScript(round).Text();
        // Output files of their own: a fresh game's file may not be made yet
        // when the test first looks at it, and must not show an older round.
        const std::string name = "round-" + std::to_string(round);
        std::error_code ignored;
        for (const char* stream : {"-stdout.txt", "-stderr.txt"})
            std::filesystem::remove(
                folder.WorkDir().parent_path() / ("round-" + std::to_string(round - 1) + stream),
                ignored);
        return folder.Start({"--headless", "--scene-file", entry, "--clock", "2026-12-25 10:00:00",
                             "--script", script.string()},
                            {}, name);
    };

    // Round 0 runs to its end: the script works, and how long its writing
    // lasts bounds the moments the kills are drawn from.
    double writingSeconds = 0.0;
    RunLog previous;
    {
        auto game = startRound(0);
        ASSERT_TRUE(game->WaitForOut("prefs written"));
        const auto from = std::chrono::steady_clock::now();
        const GameRun run = game->Wait(120.0);
        writingSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        ASSERT_EQ(run.exitCode, 0) << run.Both();
        previous = Read(run.out);
        ASSERT_EQ(previous.keptTakes.size(), static_cast<std::size_t>(kJourneys)) << run.Both();
        ASSERT_TRUE(previous.writes.count("SelectedVersion")) << run.Both();
        ASSERT_GE(previous.writes["CurrentPower"].size(), 2u * kJourneys) << run.Both();
    }

    int killed = 0;
    int restarts = 0;
    int finished = 0;
    int failures = 0;
    std::vector<long long> keptTakes = previous.keptTakes;
    std::uniform_real_distribution<double> moment(0.0, writingSeconds);
    auto check = [&](const RunLog& next, const GameRun& run, int round) {
        ++restarts;
        const std::vector<std::string> complaints = StoreComplaints(run);
        const std::vector<std::string> lost = LostWrites(previous, next);
        if (next.dumped && complaints.empty() && lost.empty())
            return;
        ++failures;
        ADD_FAILURE() << "round " << round << ": "
                      << (next.dumped ? "" : "the store was not read; ")
                      << (lost.empty() ? "" : "lost " + lost.front() + "; ")
                      << (complaints.empty() ? "" : complaints.front()) << "\n"
                      << run.Both();
    };
    for (int round = 1; killed < kills && round <= 2 * kills + 1; ++round) {
        auto game = startRound(round);
        if (!game->WaitForOut("prefs written")) {
            const GameRun run = game->Wait(10.0);
            check(Read(run.out), run, round);
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        kill(game->Pid(), SIGKILL);
        const GameRun run = game->Wait(30.0);
        const RunLog log = Read(run.out);
        check(log, run, round);
        killed += run.exitCode == -SIGKILL ? 1 : 0;
        finished += run.exitCode == 0 ? 1 : 0;
        if (run.exitCode != -SIGKILL && run.exitCode != 0) {
            ++failures;
            ADD_FAILURE() << "round " << round << " ended with " << run.exitCode << "\n"
                          << run.Both();
        }
        keptTakes.insert(keptTakes.end(), log.keptTakes.begin(), log.keptTakes.end());
        previous = log;
    }

    // The last restart only reads.
    const std::filesystem::path last = folder.WorkDir() / "last.txt";
    std::ofstream(last) << "prefs dump\nquit\n";
    const GameRun run = folder.Run({"--headless", "--scene-file", entry, "--clock",
                                    "2026-12-25 10:00:00", "--script", last.string()});
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    check(Read(run.out), run, -1);

    std::string integrity;
    const std::set<long long> stored = StoredTakes(folder.DataDir() / "prefs.sqlite", integrity);
    EXPECT_EQ(integrity, "ok");
    for (const long long id : keptTakes)
        if (!stored.count(id)) {
            ++failures;
            ADD_FAILURE() << "take " << id << " was logged as kept and is not in the file";
        }
    for (const auto& entry : std::filesystem::directory_iterator(folder.DataDir()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
            << entry.path();

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "kill test: " << killed << " kills, " << finished << " runs that ended first, "
              << restarts << " restarts, " << failures << " failures, " << keptTakes.size()
              << " takes kept, " << seconds << " s (seed " << seed << ")\n";
    EXPECT_EQ(killed, kills);
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace KAV::E2E
