#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "music_stage/SavedTake.h"

struct sqlite3;

namespace engine {
class PrefsStore;
}

namespace KAV {

// The takes the player kept. They live in the player's data: a table of
// their own ("takes") in the preferences' SQLite file, written through its
// own connection, one transaction per write, so a crash or a killed process
// never loses a kept take nor leaves half of one. Without a file (tests, or
// a store that could not be opened) they live in memory.
//
// Failures are logged and answered with nothing; a stored take that cannot
// be read is passed over with a warning.
class TakeStore {
public:
    // The same file as `prefs`, or memory when the preferences have none.
    static std::unique_ptr<TakeStore> Open(const engine::PrefsStore& prefs);
    static std::unique_ptr<TakeStore> OpenFile(const std::string& path);
    static std::unique_ptr<TakeStore> InMemory();
    ~TakeStore();
    TakeStore(const TakeStore&) = delete;
    TakeStore& operator=(const TakeStore&) = delete;

    // Keeps a take; its id, or nothing when it could not be written.
    std::optional<std::int64_t> Add(const SavedTake& take);
    bool Rename(std::int64_t id, std::string_view name);
    bool Remove(std::int64_t id);
    // Newest first.
    std::vector<SavedTake> List() const;
    std::optional<SavedTake> Find(std::int64_t id) const;
    // Counts the changes made through this store (keeps, renames, deletes),
    // so a list on screen knows when to show them.
    std::uint64_t Revision() const { return revision_; }
    // "录音 N": one more than the highest N a kept take is named with.
    std::string NextDefaultName() const;

    // The events as stored, and back; nothing (with `error` set) for text
    // that is not a list of events.
    static std::string EventsToJson(const std::vector<AudioRecordManager::AudioEvent>& events);
    static std::optional<std::vector<AudioRecordManager::AudioEvent>> EventsFromJson(
        std::string_view text, std::string& error);

    static constexpr const char* kDefaultNamePrefix = "录音 ";
    static constexpr std::size_t kLongestName = 40;  // characters

private:
    explicit TakeStore(sqlite3* db, std::string where);
    bool Execute(const char* sql) const;
    std::vector<SavedTake> Select(const char* sql, std::optional<std::int64_t> id) const;

    sqlite3* db_ = nullptr;
    std::string where_;  // the file, for log lines
    std::uint64_t revision_ = 0;
};

}  // namespace KAV
