#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace KAV {

// Exports a kept take as a WAV file while the game goes on. The stage only
// asks; how it is done belongs to whoever runs the game (the desktop host
// runs the same export as `kav-game --export-take` beside the game, so the
// frame loop and the live sound never wait for it) and is installed here.
class TakeExporter {
public:
    enum class State { Idle, Running, Succeeded, Failed };
    struct Status {
        State state = State::Idle;
        double fraction = 0.0;  // 0..1 while running
        std::string file;       // where it goes
        std::string error;      // why it failed
    };

    virtual ~TakeExporter() = default;

    // Starts exporting kept take `id` of the store file `storePath` into
    // `file` (written under a temporary name, renamed when whole). False,
    // with the status saying why, when it cannot start now.
    virtual bool Start(std::int64_t id, const std::string& storePath, const std::string& file) = 0;
    // The export's state now; call once a frame while it runs.
    virtual const Status& Poll() = 0;

    static void Install(TakeExporter* exporter);
    static TakeExporter* Installed();

    // Where a store's exports go: the folder "exports" beside it.
    static std::filesystem::path FolderFor(const std::string& storePath);
    // A file name for a take's name that stays inside its folder on every
    // file system: no separators, no control or reserved characters, no
    // leading dot, at most kLongestFileName bytes (whole characters), never
    // empty; ".wav" added.
    static std::string FileNameFor(std::string_view takeName);
    // FileNameFor in `folder`, with " (2)", " (3)", ... when taken.
    static std::filesystem::path FreeFileIn(const std::filesystem::path& folder,
                                            std::string_view takeName);

    static constexpr std::size_t kLongestFileName = 120;  // bytes, before ".wav"
};

}  // namespace KAV
