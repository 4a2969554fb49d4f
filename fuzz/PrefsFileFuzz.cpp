// Feeds arbitrary files to the preferences store as the player's
// prefs.sqlite (a damaged disk, an edited or foreign file): whatever the
// file holds, the store opens (moving a file it cannot use aside), reads
// what it can, takes a write and saves, and nothing crashes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzInputFile.h"
#include "engine/prefs/PrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fresh folder for each input: what the store moves aside (with its
    // -wal and -shm files) must not pile up.
    const std::filesystem::path folder =
        std::filesystem::path(KAV::Fuzz::FuzzInputFile::Folder()) / "data";
    std::filesystem::remove_all(folder);
    const std::string path = KAV::Fuzz::FuzzInputFile::Write("data/prefs.sqlite", data, size);
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenFile(path);
    store->GetInt("Coins", 0);
    store->GetString("LastPowerResetTime", "");
    store->SetInt("Coins", 42);
    store->SetString("behavior_data", "{}");
    store->Save();
    if (store->GetInt("Coins", 0) != 42)
        __builtin_trap();  // a write that the store does not read back
    return 0;
}
