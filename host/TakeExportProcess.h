#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "music_stage/TakeExporter.h"

namespace KAV::Host {

// The window's export of a kept take: the same export as `kav-game
// --export-take ID --out FILE`, run by a second kav-game beside the game, so
// neither the frame loop nor the live sound waits for it. The second game
// works on a copy of the store (the data folder is the running game's), at a
// lower priority, and prints its progress ("export: 40%"), which Poll()
// reads without waiting. The game ending stops it (its half file goes).
class TakeExportProcess : public TakeExporter {
public:
    // `program` is kav-game; empty: the running program itself.
    explicit TakeExportProcess(std::string assetsDir, std::string program = {})
        : assetsDir_(std::move(assetsDir)), program_(std::move(program)) {}
    ~TakeExportProcess() override;
    TakeExportProcess(const TakeExportProcess&) = delete;
    TakeExportProcess& operator=(const TakeExportProcess&) = delete;

    bool Start(std::int64_t id, const std::string& storePath, const std::string& file) override;
    const Status& Poll() override;

private:
    bool CopyStore(const std::string& storePath, const std::filesystem::path& folder);
    bool Spawn(std::int64_t id, const std::string& file);
    void ReadOutput();
    void TakeLine(const std::string& line);
    void Finish(int waitStatus);
    void Fail(const std::string& why);
    void CleanUp();

    std::string assetsDir_;
    std::string program_;
    Status status_;
    pid_t child_ = -1;
    int output_ = -1;  // the child's standard output and error
    std::string pending_;
    std::string lastError_;
    std::filesystem::path work_;  // the copy of the store the child works on
};

}  // namespace KAV::Host
