#pragma once

#include <memory>
#include <string>

namespace KAV::Host {

// The game owns its data folder while it runs: two games writing one store
// would stall each other's writes and lose some. The lock is an advisory
// lock on "<folder>/kav-game.lock" (which also holds the owner's process id
// for the message); the system drops it when the process ends, however it
// ends, so a crash never leaves the folder locked.
class DataFolderLock {
public:
    enum class Outcome {
        kLocked,     // this process owns the folder
        kHeld,       // another process does: the game must not start
        kNoLockFile  // the lock file cannot be made (read-only folder): nobody can write there
    };

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Creates the folder as needed and takes the lock without waiting.
    // `message` says what happened when the outcome is not kLocked.
    static std::unique_ptr<DataFolderLock> Acquire(const std::string& folder, Outcome& outcome,
                                                   std::string& message);

    static constexpr const char* kFileName = "kav-game.lock";

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace KAV::Host
