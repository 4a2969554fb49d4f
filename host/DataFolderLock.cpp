/*
 * Claims a folder for one process by holding an exclusive flock on a file inside it. Acquire opens
 * the file, tries the lock, writes its process id and hands the descriptor to the returned object,
 * whose destructor closes it.
 */
#include "host/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace KAV::Host {

namespace {

// An empty or unreadable file gives an empty string, so the message merely lacks the id; "4321\n"
// gives " (process 4321)".
std::string OwnerOf(int fd) {
    char buffer[32] = {};
    const ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, 0);
    std::string text(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? std::string() : " (process " + text + ")";
}

}  // namespace

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0)
        ::close(fd_);  // drops the lock
}

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::string& folder, Outcome& outcome,
                                                        std::string& message) {
    namespace fs = std::filesystem;
    // The error is not looked at: if the folder is still missing, the open below fails and reports
    // why.
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string file = (fs::path(folder) / kFileName).string();
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        outcome = Outcome::kNoLockFile;
        message = "the data folder \"" + folder + "\" cannot hold its lock file (" +
                  std::strerror(errno) + ")";
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because later calls may change errno.
        const int error = errno;
        outcome = error == EWOULDBLOCK ? Outcome::kHeld : Outcome::kNoLockFile;
        message = error == EWOULDBLOCK
                      ? "another kav-game" + OwnerOf(fd) + " is running on the data folder \"" +
                            folder + "\"; only one game at a time may use it"
                      : "the data folder \"" + folder + "\" cannot be locked (" +
                            std::strerror(error) + ")";
        ::close(fd);
        return nullptr;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Done only under the lock, so a process that loses cannot erase the owner's id. Truncating
    // first keeps digits of a longer, older id from staying behind.
    if (::ftruncate(fd, 0) == 0) [[maybe_unused]]
        const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    outcome = Outcome::kLocked;
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

}  // namespace KAV::Host
