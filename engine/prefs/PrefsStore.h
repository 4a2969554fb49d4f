#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The persistent key-value preferences store. Integer and text values by key.
//
// Every write is visible at once and committed at once: the file is SQLite in
// WAL mode with one small transaction per write, so a crash or a killed
// process never loses a finished write and never leaves a half-written file.
// Save() is the durability barrier that also survives a power loss
// (checkpoint + fsync). Only a file SQLite cannot read as a database is
// moved aside (with a warning; the game goes on with an empty store). A good
// file the game may not write (read-only file, folder or file system) is read
// and left untouched, and the store goes on in memory; a file that cannot be
// used now (locked, I/O error) is left as it is too. Either says so in one
// error line naming the file and the reason.
//
// Reads come from an in-memory copy, so a read in a frame step costs a map
// lookup, never disk I/O.
class PrefsStore {
public:
    using Value = std::variant<std::int64_t, std::string>;

    PrefsStore();  // in memory, nothing on disk: the store tests use
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens (creating folders and file as needed) the store at `path`.
    // Never fails: a file that is not a database is renamed to
    // "<path>.corrupt-<n>" with a warning and an empty store takes its place;
    // a read-only good file is read into memory; otherwise (or when even
    // renaming fails) the store keeps working in memory and says so in an
    // error line.
    static std::unique_ptr<PrefsStore> OpenFile(const std::string& path);

    // The default location: $XDG_DATA_HOME/kav-game/prefs.sqlite, or
    // ~/.local/share/kav-game/prefs.sqlite; `dataDir` replaces the folder.
    static std::string DefaultPath(const std::string& dataDir = {});

    // An integer read of a text value (or the reverse) answers the default,
    // as a missing key does; so does an integer read of a stored 64-bit
    // value that does not fit an int.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    void Save();

    // Told of each change once the file holds it (its transaction
    // committed): the key and its new value, or no value for a deleted key;
    // an empty key and no value after DeleteAll. Changes that stay in
    // memory (no file, or a failed write) are not told. For the scripted
    // runs that kill the game and check that nothing committed is lost.
    using CommitObserver = std::function<void(std::string_view key, const Value* value)>;
    void SetCommitObserver(CommitObserver observer) { commitObserver_ = std::move(observer); }

    bool InMemory() const { return db_ == nullptr; }
    const std::string& Path() const { return path_; }
    // Every key and value, sorted by key: for "prefs dump" and tests.
    const std::map<std::string, Value, std::less<>>& All() const { return values_; }

private:
    // How long a write waits for another process that holds the file's
    // lock. Writes happen inside a frame, so the wait stays far below one;
    // a write that cannot get the lock is kept and tried again by Save().
    static constexpr int kBusyTimeoutMs = 2;

    // kDamaged: the file is there but unusable (not a database, fails its
    // check, wrong table); moving it aside may help. kUnavailable: the file
    // may be fine but cannot be used now (locked, disk full, I/O error).
    // kReadOnly: a good file the game may not write; its values are loaded
    // and the store goes on in memory.
    enum class OpenOutcome { kOpened, kDamaged, kUnavailable, kReadOnly };

    OpenOutcome OpenDatabase(const std::string& path, std::string& reason);
    OpenOutcome CheckTable(bool& missing, std::string& reason);
    OpenOutcome LoadAll(std::string& reason);
    OpenOutcome LoadReadOnly(bool missing, std::string& reason);
    void CloseDatabase();
    // Closes a file that failed its checks without writing to it.
    void AbandonDatabase();
    void Write(std::string_view key, const Value& value);
    bool RunStatement(sqlite3_stmt* stmt, int bindRc, std::string& error);
    bool StepUpsert(std::string_view key, const Value& value, std::string& error);
    bool StepDelete(std::string_view key, std::string& error);
    bool StepDeleteAll(std::string& error);
    bool FlushPending();
    // Tells the commit observer what the flush just put in the file.
    void TellCommitted();
    void Committed(std::string_view key, const Value* value) const {
        if (commitObserver_)
            commitObserver_(key, value);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    // Writes the file missed (e.g. a disk error): Save() tries them again.
    std::set<std::string, std::less<>> pendingKeys_;
    bool pendingClear_ = false;
    CommitObserver commitObserver_;
};

}  // namespace engine
