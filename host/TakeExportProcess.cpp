/*
 * Exports a take in a child process, by default running this same program, so the game goes on
 * meanwhile. Start copies the store into a work folder, then spawns the child on that copy with
 * its output led into a pipe. Poll has to be called repeatedly: it drains the pipe, turns lines
 * into progress or a last error, and reaps the child once it has ended. A child_ above 0 means a
 * child not yet reaped, and CleanUp keeps the work folder as long as that holds.
 */
#include "host/TakeExportProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace KAV::Host {

namespace {

// Must match, space included, what TakeExport::Progress prints; the number starts right after it.
constexpr const char* kProgress = "export: ";
constexpr const char* kError = "error: ";
constexpr int kNiceness = 10;

}  // namespace

TakeExportProcess::~TakeExportProcess() {
    if (child_ > 0) {
        // SIGTERM ends its frame loop at the next frame; the half file goes.
        kill(child_, SIGTERM);
        int waitStatus = 0;
        waitpid(child_, &waitStatus, 0);
        // Cleared before CleanUp, which leaves the work folder alone while a child is set.
        child_ = -1;
    }
    CleanUp();
}

bool TakeExportProcess::Start(std::int64_t id, const std::string& storePath,
                              const std::string& file) {
    if (status_.state == State::Running) {
        status_.error = "an export is under way";
        return false;
    }
    status_ = Status{State::Running, 0.0, file, ""};
    lastError_.clear();
    pending_.clear();
    work_ = TakeExporter::FolderFor(storePath) / ".export-work";
    // The copy comes first, as the child gets it as its data folder. Whichever step fails has
    // already put its reason in status_.error.
    if (!CopyStore(storePath, work_) || !Spawn(id, file)) {
        status_.state = State::Failed;
        CleanUp();
        return false;
    }
    return true;
}

bool TakeExportProcess::CopyStore(const std::string& storePath,
                                  const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Fail("the work folder " + folder.string() + " cannot be made: " + ec.message());
        return false;
    }
    // SQLite's online backup: a consistent copy of the store (what its WAL
    // holds too) while the game keeps it open.
    const std::string copy = engine::PrefsStore::DefaultPath(folder.string());
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    bool copied = false;
    if (sqlite3_open_v2(storePath.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_open(copy.c_str(), &to) == SQLITE_OK) {
        sqlite3_busy_timeout(from, 250);
        if (sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main")) {
            // -1 copies all pages in one step, so anything but SQLITE_DONE is a failure.
            copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            sqlite3_backup_finish(backup);
        }
    }
    // The message is read before the handles close. A backup leaves its error on the destination
    // handle, so that one is asked first; it is null when opening the source failed.
    if (!copied)
        Fail(std::string("the store cannot be copied (") +
             (to     ? sqlite3_errmsg(to)
              : from ? sqlite3_errmsg(from)
                     : "out of memory") +
             ")");
    // Both are closed whatever happened: a failed open can still hand back a handle, and closing
    // null does nothing.
    sqlite3_close(to);
    sqlite3_close(from);
    return copied;
}

bool TakeExportProcess::Spawn(std::int64_t id, const std::string& file) {
    std::error_code ec;
    const std::string self =
        program_.empty() ? std::filesystem::read_symlink("/proc/self/exe", ec).string() : program_;
    if (ec) {
        Fail("the game's own program cannot be found: " + ec.message());
        return false;
    }
    const std::vector<std::string> arguments{
        self,       "--data-dir",    work_.string(),     "--assets",
        assetsDir_, "--export-take", std::to_string(id), "--out",
        file};
    // The pointers lead into the strings of arguments, which must stay unchanged until posix_spawn
    // has returned.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int pipe[2] = {-1, -1};
    if (pipe2(pipe, O_CLOEXEC) != 0) {
        Fail(std::string("no pipe: ") + std::strerror(errno));
        return false;
    }
    // posix_spawn starts the program without copying the game's memory map
    // (a fork would make every page the sound card's thread writes fault
    // once); its standard output and error are the pipe, its input nothing,
    // and nothing else of the game's (the window's socket, the sound card,
    // the data folder's lock) goes along.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    // Has to follow the two dup2 actions: closing from 3 up first would take pipe[1] away before
    // it was copied.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, the pipe reports its end once the child's copies are
    // gone.
    close(pipe[1]);
    if (failed != 0) {
        close(pipe[0]);
        Fail(std::string("the export cannot be started: ") + std::strerror(failed));
        return false;
    }
    // It yields to the game it runs beside.
    setpriority(PRIO_PROCESS, static_cast<id_t>(pid), kNiceness);
    // Lets ReadOutput stop when the pipe is empty instead of holding up Poll until the child
    // writes.
    fcntl(pipe[0], F_SETFL, fcntl(pipe[0], F_GETFL) | O_NONBLOCK);
    child_ = pid;
    output_ = pipe[0];
    engine::Log::Info("export: take " + std::to_string(id) + " to " + file + " runs as process " +
                      std::to_string(pid));
    return true;
}

const TakeExporter::Status& TakeExportProcess::Poll() {
    if (child_ <= 0)
        return status_;
    // Reading on each call also keeps the pipe from filling up, which would block the child's
    // writes.
    ReadOutput();
    int waitStatus = 0;
    const pid_t done = waitpid(child_, &waitStatus, WNOHANG);
    if (done == child_) {
        ReadOutput();  // what it wrote last
        child_ = -1;
        Finish(waitStatus);
    } else if (done < 0) {
        child_ = -1;
        Fail(std::string("the export process is lost: ") + std::strerror(errno));
    }
    return status_;
}

void TakeExportProcess::ReadOutput() {
    if (output_ < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(output_, buffer, sizeof buffer);
        // Ends on no data yet, end of pipe and errors alike; waitpid, not read, tells when the
        // child is over.
        if (n <= 0)
            break;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
    std::size_t end = 0;
    // A line cut off by the read waits in pending_: "export: 4" stays there until "0%" and the
    // newline arrive.
    while ((end = pending_.find('\n')) != std::string::npos) {
        TakeLine(pending_.substr(0, end));
        pending_.erase(0, end + 1);
    }
}

void TakeExportProcess::TakeLine(const std::string& line) {
    if (line.rfind(kProgress, 0) == 0 && !line.empty() && line.back() == '%') {
        // For "export: 40%" the count is 11 - 1 - 8 = 2, giving "40" and a fraction of 0.4. At
        // most three digits keep stoi in range.
        const std::string number =
            line.substr(std::strlen(kProgress), line.size() - 1 - std::strlen(kProgress));
        if (!number.empty() && number.size() <= 3 &&
            number.find_first_not_of("0123456789") == std::string::npos)
            status_.fraction = std::stoi(number) / 100.0;
        return;
    }
    if (line.rfind(kError, 0) == 0)
        lastError_ = line.substr(std::strlen(kError));
}

void TakeExportProcess::Finish(int waitStatus) {
    std::error_code ec;
    const bool exitedWell = WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
    if (exitedWell && std::filesystem::is_regular_file(status_.file, ec)) {
        status_.state = State::Succeeded;
        status_.fraction = 1.0;
        CleanUp();
        return;
    }
    std::string why = lastError_;
    if (why.empty())
        why =
            WIFSIGNALED(waitStatus)
                ? "the export process was stopped by signal " + std::to_string(WTERMSIG(waitStatus))
                : "the export process ended with code " +
                      std::to_string(WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1);
    Fail(why);
}

void TakeExportProcess::Fail(const std::string& why) {
    status_.state = State::Failed;
    status_.error = why;
    CleanUp();
}

void TakeExportProcess::CleanUp() {
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
    // work_ is empty until the first Start. A repeated call meets a folder already gone, which
    // remove_all does not treat as an error.
    if (child_ > 0 || work_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(work_, ec);
}

}  // namespace KAV::Host
