#pragma once

// A file that holds the current input, for code that reads its input from a
// path (the game's loaders open files by name). One folder per process, made
// on first use and reused: writing the file is the only cost per input. The
// folder is in /dev/shm when there is one (memory: writes and syncs cost
// next to nothing), otherwise in the temporary folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace KAV::Fuzz {

class FuzzInputFile {
public:
    // The process's folder; it goes when the process ends normally.
    static const std::string& Folder() {
        static const std::string folder = MakeFolder();
        return folder;
    }

    // Writes `size` bytes at `data` to `name` inside the folder (made with its
    // parents) and gives the file's path.
    static std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
        const std::filesystem::path path = std::filesystem::path(Folder()) / name;
        std::filesystem::create_directories(path.parent_path());
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            std::abort();  // the machine, not the input: stop loudly
        if (size > 0 && std::fwrite(data, 1, size, file) != size)
            std::abort();
        std::fclose(file);
        return path.string();
    }

private:
    static std::string MakeFolder() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "kav-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        static const std::string removeAtExit = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return pattern;
    }
};

}  // namespace KAV::Fuzz
