#pragma once

// Runs the real kav-game binary for the end-to-end tests: each test gets a
// folder of its own holding the preferences store (--data-dir), a settings
// folder (so the player's ~/.config/kav-game/settings.toml is never read)
// and the working folder the game runs in (relative screenshot paths land
// there). The environment loses the KAV_* settings variables for the same
// reason.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/VirtualDisplay.h"

extern char** environ;

namespace KAV::E2E {

// What one run of the game left behind.
struct GameRun {
    int exitCode = -1;  // the exit status; minus the signal number when a signal ended it
    std::string out;    // stdout: the info lines
    std::string err;    // stderr: warnings, errors and script failures

    bool OutHas(std::string_view text) const { return out.find(text) != std::string::npos; }
    bool ErrHas(std::string_view text) const { return err.find(text) != std::string::npos; }
    static int Count(const std::string& in, std::string_view text) {
        int count = 0;
        for (std::size_t at = in.find(text); at != std::string::npos;
             at = in.find(text, at + text.size()))
            ++count;
        return count;
    }
    int OutCount(std::string_view text) const { return Count(out, text); }
    int ErrCount(std::string_view text) const { return Count(err, text); }
    // For failure messages.
    std::string Both() const { return "--- stdout ---\n" + out + "--- stderr ---\n" + err; }
};

// The folder of the shipped scripts, beside this file.
inline std::filesystem::path ScriptsDir() {
    return std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "scripts");
}

inline std::string ScriptPath(const std::string& name) {
    return (ScriptsDir() / name).string();
}

// The 1-based number of the first line of `script` that contains `text`, or 0.
inline int LineOf(const std::string& script, std::string_view text) {
    std::ifstream in(script);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (line.find(text) != std::string::npos)
            return number;
    return 0;
}

inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The environment a windowed run of the game gets: the tests' X display
// (an Xvfb of the test's own when $DISPLAY names none; a test begins with
// KAV_REQUIRE_DISPLAY()) and no sound card.
// Under AddressSanitizer the windowed game's leak check is off: Mesa's GL
// driver and D-Bus keep memory to the end that is theirs, not the game's
// (headless runs keep the check).
inline std::vector<std::string> WindowedEnvironment() {
    kavtest::VirtualDisplay::Ensure();
    return {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS",
            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
}

class GameFolder {
public:
    GameFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kav-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        root_ = pattern;
        std::filesystem::create_directories(DataDir());
        std::filesystem::create_directories(root_ / "config");
        std::filesystem::create_directories(WorkDir());
    }
    ~GameFolder() {
        std::error_code ignored;
        if (!root_.empty())
            std::filesystem::remove_all(root_, ignored);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    bool Ok() const { return !root_.empty(); }
    std::filesystem::path DataDir() const { return root_ / "data"; }
    std::filesystem::path WorkDir() const { return root_ / "work"; }

    // A game started by Start(), still running or ended.
    class Running {
    public:
        Running(pid_t pid, std::string outFile, std::string errFile)
            : pid_(pid), outFile_(std::move(outFile)), errFile_(std::move(errFile)) {}
        ~Running() {
            if (pid_ > 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

        bool Started() const { return pid_ > 0; }
        pid_t Pid() const { return pid_; }
        std::string OutSoFar() const { return ReadWhole(outFile_); }
        // Waits up to `seconds` for stdout to hold `text`; false when the
        // game ended or the time ran out first.
        bool WaitForOut(std::string_view text, double seconds = 60.0) const {
            for (double waited = 0.0; waited < seconds; waited += 0.02) {
                if (OutSoFar().find(text) != std::string::npos)
                    return true;
                if (pid_ <= 0 || Ended())
                    return OutSoFar().find(text) != std::string::npos;
                usleep(20000);
            }
            return false;
        }
        // Waits for the end (killing the game after `seconds`, which then
        // reads as ended by SIGKILL).
        GameRun Wait(double seconds = 600.0) {
            GameRun run;
            int status = 0;
            bool ended = false;
            for (double waited = 0.0; pid_ > 0 && waited < seconds; waited += 0.01) {
                const pid_t got = waitpid(pid_, &status, WNOHANG);
                if (got == pid_ || (got < 0 && errno != EINTR)) {
                    ended = got == pid_;
                    break;
                }
                usleep(10000);
            }
            if (pid_ > 0 && !ended) {
                kill(pid_, SIGKILL);
                ended = waitpid(pid_, &status, 0) == pid_;
            }
            pid_ = -1;
            if (ended && WIFEXITED(status))
                run.exitCode = WEXITSTATUS(status);
            else if (ended && WIFSIGNALED(status))
                run.exitCode = -WTERMSIG(status);
            run.out = ReadWhole(outFile_);
            run.err = ReadWhole(errFile_);
            return run;
        }

    private:
        // Whether the game has ended, leaving it for Wait() to collect.
        bool Ended() const {
            siginfo_t info{};
            return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) !=
                       0 ||
                   info.si_pid != 0;
        }

        pid_t pid_;
        std::string outFile_;
        std::string errFile_;
    };

    // Starts kav-game with --data-dir and `arguments`, in the working
    // folder, with `extraEnvironment` ("NAME=value") added, or with the
    // variables it names (a "NAME" without "=") taken out; `name` tells the
    // output files of two games apart.
    std::unique_ptr<Running> Start(const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& extraEnvironment = {},
                                   const std::string& name = "game") const {
        // Everything the child needs is built before the fork.
        std::vector<std::string> argv{KAV_GAME_BINARY, "--data-dir", DataDir().string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env;
        auto removed = [&extraEnvironment](std::string_view entry) {
            for (const std::string& extra : extraEnvironment)
                if (extra.find('=') == std::string::npos && entry.starts_with(extra + "="))
                    return true;
            return false;
        };
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string_view entry(*e);
            if (entry.starts_with("KAV_") || entry.starts_with("XDG_CONFIG_HOME=") ||
                entry.starts_with("XDG_DATA_HOME=") || entry.starts_with("SDL_VIDEODRIVER=") ||
                entry.starts_with("SDL_AUDIODRIVER=") || removed(entry))
                continue;
            env.emplace_back(entry);
        }
        env.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
        env.push_back("XDG_DATA_HOME=" + (root_ / "xdg-data").string());
        for (const std::string& extra : extraEnvironment)
            if (extra.find('=') != std::string::npos)
                env.push_back(extra);
        std::vector<char*> argp;
        for (std::string& a : argv)
            argp.push_back(a.data());
        argp.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string outFile = (root_ / (name + "-stdout.txt")).string();
        const std::string errFile = (root_ / (name + "-stderr.txt")).string();
        const std::string work = WorkDir().string();

        const pid_t child = fork();
        if (child == 0) {
            const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int none = open("/dev/null", O_RDONLY);
            if (out < 0 || err < 0 || none < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
                dup2(none, 0) < 0 || chdir(work.c_str()) != 0)
                _exit(127);
            execve(argp[0], argp.data(), envp.data());
            _exit(127);
        }
        return std::make_unique<Running>(child, outFile, errFile);
    }

    // Runs kav-game as Start() does and waits for its end.
    GameRun Run(const std::vector<std::string>& arguments,
                const std::vector<std::string>& extraEnvironment = {}) const {
        return Start(arguments, extraEnvironment)->Wait();
    }

    // A headless run of a shipped script.
    GameRun RunScript(const std::string& name, std::vector<std::string> arguments = {}) const {
        arguments.insert(arguments.begin(), {"--headless", "--script", ScriptPath(name)});
        return Run(arguments);
    }

    // A headless run of a shipped script on the music stage (build index 3).
    GameRun RunStageScript(const std::string& name) const {
        return RunScript(name, {"--scene", "3"});
    }

private:
    std::filesystem::path root_;
};

// The error and warning lines of a run's stderr.
inline std::vector<std::string> Complaints(const GameRun& run) {
    std::vector<std::string> lines;
    std::istringstream in(run.err);
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("warning: ") || line.starts_with("error: "))
            lines.push_back(line);
    return lines;
}

// The complaints of a run but for the ad frame's note that a desktop run
// without service addresses cannot look up the player's place: it comes
// with every scene whose ad placements ask the gating rules at start.
inline std::vector<std::string> ComplaintsButTheOfflineNote(const GameRun& run) {
    std::vector<std::string> lines = Complaints(run);
    std::erase_if(lines, [](const std::string& line) {
        return line.find("no IP-location service address is set") != std::string::npos;
    });
    return lines;
}

}  // namespace KAV::E2E
