/*
 * Stores preferences in an in-memory map backed by a SQLite table: getters answer from the map
 * alone, while setters change the map first and then commit that one change to the file. OpenFile
 * loads the map, moves a damaged file aside, or falls back to memory only, which a null db_ marks.
 * A change the file refused is remembered as a pending key or a pending clear, and Save retries
 * those in one transaction before it checkpoints the log. The destructor saves once more before it
 * closes the handle, because nothing can be retried after that.
 */
#include "engine/prefs/PrefsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The CHECK lets a row hold exactly one of the two values: 5 and NULL compare as 0 <> 1 and pass,
// while two NULLs compare as 1 <> 1 and are refused. StepUpsert therefore binds NULL to the column
// it does not use.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "int_value INTEGER, "
    "text_value TEXT, "
    "CHECK ((int_value IS NULL) <> (text_value IS NULL)))";
constexpr const char* kUpsertSql =
    "INSERT OR REPLACE INTO prefs (key, int_value, text_value) VALUES (?1, ?2, ?3)";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kSelectAllSql = "SELECT key, int_value, text_value FROM prefs";

// The files SQLite may keep next to a database; they travel with it.
constexpr std::array<const char*, 3> kSiblingSuffixes = {"-wal", "-shm", "-journal"};

// Log lines stay one line: SQLite's check reports span several.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// Quotes a key or path for a log line; control bytes become visible escapes.
std::string Quoted(std::string_view text) {
    // Bytes from 0x80 up pass through unchanged, so UTF-8 text stays legible, while 0x1b becomes
    // \x1b. The tests use the unsigned byte because a signed char above 0x7f is negative: it would
    // count as a control byte and index kHex out of range.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

// Finalizes a statement that lives for one query.
class ScopedStatement {
public:
    ScopedStatement() = default;
    // Runs on every way out of the query, early returns included; finalizing a null statement does
    // nothing, so a failed prepare needs no special case.
    ~ScopedStatement() { sqlite3_finalize(stmt_); }
    ScopedStatement(const ScopedStatement&) = delete;
    ScopedStatement& operator=(const ScopedStatement&) = delete;

    sqlite3_stmt** Out() { return &stmt_; }
    sqlite3_stmt* Get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// A code that says the bytes are not a usable database. Only after one of
// these may the file be moved aside: anything else (busy, locked, read-only,
// no permission, disk full, I/O error) says nothing about the file, which may
// well hold the player's progress.
bool IsDamage(int rc) {
    // Extended result codes keep the primary code in their low byte, and OpenDatabase turns them
    // on. For example, SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, which is SQLITE_CORRUPT.
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

// Copies the message, since SQLite may overwrite its buffer on the next call. Call it before the
// handle is closed or used again; without a handle only the general text for rc is available.
std::string ErrorText(sqlite3* db, int rc) {
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return message != nullptr ? std::string(message) : std::string("unknown SQLite error");
}

// Binds text by pointer and length: never NULL (an empty view may have no
// data pointer) and never cut at an embedded zero byte.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the view need not outlive this call.
    return sqlite3_bind_text64(stmt, index, text.data() != nullptr ? text.data() : "", text.size(),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    // The text is fetched before its length because the fetch may convert the value, and the
    // length must describe the converted form. Building the string from that length keeps embedded
    // zero bytes.
    const unsigned char* text = sqlite3_column_text(stmt, column);
    const int bytes = sqlite3_column_bytes(stmt, column);
    if (text == nullptr || bytes <= 0)
        return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

// Runs a statement that answers one text (a PRAGMA); `out` gets the first
// column of the first row, or stays empty when there is no row.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    out.clear();
    ScopedStatement stmt;
    int rc = sqlite3_prepare_v2(db, sql, -1, stmt.Out(), nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(stmt.Get());
    if (rc == SQLITE_ROW) {
        out = ColumnText(stmt.Get(), 0);
        return SQLITE_OK;
    }
    // No row counts as success with an empty `out`; CheckTable relies on this to tell that the
    // table does not exist.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLite's rules for the affinity a declared column type gives.
enum class Affinity { kInteger, kText, kBlob, kReal, kNumeric };

// The order of the tests decides types that match more than one: "FLOATING POINT" contains "INT"
// and so gives kInteger, not kReal. "VARCHAR(20)" gives kText, and a column declared without a
// type gives kBlob. Letters are raised by hand so the locale plays no part.
Affinity AffinityOf(std::string type) {
    for (char& c : type)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    auto has = [&type](const char* part) { return type.find(part) != std::string::npos; };
    if (has("INT"))
        return Affinity::kInteger;
    if (has("CHAR") || has("CLOB") || has("TEXT"))
        return Affinity::kText;
    if (has("BLOB") || type.empty())
        return Affinity::kBlob;
    if (has("REAL") || has("FLOA") || has("DOUB"))
        return Affinity::kReal;
    return Affinity::kNumeric;
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool PathExists(const std::string& path) {
    std::error_code ec;
    // Looks at the link itself, so a dangling symlink counts as present and MoveAside will not
    // rename over it. A status that cannot be read counts as absent.
    return fs::exists(fs::symlink_status(path, ec));
}

// Renames `path` and its siblings to the first free "<path>.corrupt-<n>".
bool MoveAside(const std::string& path, std::string& destination, std::string& problem) {
    constexpr int kMaxCopies = 10000;
    for (int n = 1; n <= kMaxCopies; ++n) {
        const std::string candidate = path + ".corrupt-" + std::to_string(n);
        // A number is free only if the sibling names are free as well, because rename replaces an
        // existing file without asking. If "<path>.corrupt-1-wal" is left over from an earlier
        // move, number 1 is skipped and 2 is tried.
        bool taken = PathExists(candidate);
        for (const char* suffix : kSiblingSuffixes)
            taken = taken || PathExists(candidate + suffix);
        if (taken)
            continue;

        std::error_code ec;
        fs::rename(path, candidate, ec);
        if (ec) {
            problem = "could not rename it to " + Quoted(candidate) + ": " + ec.message();
            return false;
        }
        // The siblings keep their suffix on the new name, so SQLite can still match them to the
        // moved database. If one stays behind, the result is false even though the main file has
        // moved, and OpenFile then does not create a new database next to that leftover.
        for (const char* suffix : kSiblingSuffixes) {
            const std::string sibling = path + suffix;
            if (!PathExists(sibling))
                continue;
            fs::rename(sibling, candidate + suffix, ec);
            if (ec) {
                problem = "moved it to " + Quoted(candidate) + " but could not move " +
                          Quoted(sibling) + ": " + ec.message();
                return false;
            }
        }
        destination = candidate;
        return true;
    }
    problem =
        "every name up to " + Quoted(path + ".corrupt-" + std::to_string(kMaxCopies)) + " is taken";
    return false;
}

// A read-only URI that makes SQLite read the file as it stands: no locks,
// no shared-memory file beside it.
std::string ImmutableUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string absolute = fs::absolute(fs::path(path)).string();
    std::string uri = "file:";
    for (const char c : absolute) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        // Everything outside the plain set is percent-encoded, since a raw '?', '#' or '%' in the
        // path would be read as URI syntax. "/a b" becomes "file:/a%20b?immutable=1".
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        }
    }
    return uri + "?immutable=1";
}

// Why the game may not write a store SQLite opened read-only, for the one
// error line that says so.
std::string WhyReadOnly(const std::string& path) {
    // Causes are tried from the file outwards: its own permission, the mount, then the folder. A
    // file that does not exist is no reason by itself, so ENOENT moves on to the next test. The
    // last line answers when none of them applies.
    if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT)
        return "the file is read-only: " + std::string(std::strerror(errno));
    fs::path folder = fs::path(path).parent_path();
    // A bare file name has an empty parent path, which stands for the current folder.
    if (folder.empty())
        folder = ".";
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0)
        return "the file system is mounted read-only";
    if (::access(folder.c_str(), W_OK) != 0)
        return "its folder " + Quoted(folder.string()) +
               " is read-only: " + std::string(std::strerror(errno));
    return "SQLite opened it read-only";
}

// Makes a newly created file's name durable too; harmless where the file
// system cannot sync folders.
void SyncFolderOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return home;
    // sysconf may give -1 for no fixed limit, hence the fallback size. The strings in `entry`
    // point into `buffer`, so pw_dir has to be copied into the returned string before the buffer
    // goes away, which the return does.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && *found->pw_dir != '\0')
        return found->pw_dir;
    return ".";
}

// Called inside a catch block: logs what was thrown, never throws itself.
void ReportException(std::string_view action, std::optional<std::string_view> key,
                     const std::string& path) noexcept {
    try {
        std::string text = "Preferences store " + Quoted(path) + ": " + std::string(action);
        // An empty key is still a key and prints as ''; only nullopt leaves it out, for actions on
        // the whole store.
        if (key)
            text += " " + Quoted(*key);
        try {
            // Rethrows the exception the caller is handling, to learn its type here. With no
            // exception in flight this would end the program, so call it only from a handler. The
            // outer catch also covers running out of memory while the text is built.
            throw;
        } catch (const std::exception& e) {
            text += " failed: ";
            text += e.what();
        } catch (...) {
            text += " failed with an unknown error";
        }
        Log::Error(text);
    } catch (...) {
    }
}

}  // namespace

PrefsStore::PrefsStore() = default;

PrefsStore::~PrefsStore() {
    // Save runs first as the last chance for pending changes; what is still pending afterwards is
    // really lost. A pending clear counts as one change, however many rows it covers.
    Save();
    const std::size_t unwritten = pendingKeys_.size() + (pendingClear_ ? 1 : 0);
    if (db_ != nullptr && unwritten > 0)
        Log::Error("Preferences file " + Quoted(path_) + ": " + std::to_string(unwritten) +
                   " change(s) could not be written and are lost with this session");
    CloseDatabase();
}

// The returned store is usable whatever happens to the file: on failure db_ is null, and the
// setters then stop after updating the map.
std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::string& path) {
    auto store = std::make_unique<PrefsStore>();
    try {
        store->path_ = path;
        if (path.empty()) {
            Log::Error(
                "Cannot open the preferences file: the path is empty; preferences are kept in "
                "memory only for this session");
            return store;
        }

        std::string folderProblem;
        const fs::path folder = fs::path(path).parent_path();
        if (!folder.empty()) {
            std::error_code ec;
            // A failure here is kept, not logged, because it matters only if the open below fails
            // too. It then goes in front of SQLite's own reason, being the likelier cause.
            fs::create_directories(folder, ec);
            if (ec)
                folderProblem =
                    "cannot create the folder " + Quoted(folder.string()) + ": " + ec.message();
        }

        std::string reason;
        OpenOutcome outcome = store->OpenDatabase(path, reason);
        if (outcome == OpenOutcome::kOpened)
            return store;
        if (outcome == OpenOutcome::kReadOnly) {
            Log::Error("Preferences file " + Quoted(path) + " cannot be written (" + reason +
                       "); read its " + std::to_string(store->values_.size()) +
                       " value(s) and left it untouched; changes are kept in memory only for "
                       "this session");
            return store;
        }
        if (!folderProblem.empty())
            reason = folderProblem + "; " + reason;

        std::error_code ec;
        // Only damage allows the move, so a locked or unreachable file stays where it is. The
        // regular-file test also keeps a folder or device at this path from being renamed.
        if (outcome == OpenOutcome::kDamaged && fs::is_regular_file(path, ec)) {
            std::string destination;
            std::string problem;
            if (MoveAside(path, destination, problem)) {
                Log::Warning("Preferences file " + Quoted(path) + " is unusable (" + reason +
                             "); moved it to " + Quoted(destination) +
                             " and started with empty preferences");
                // The old name is free now, so this second open creates an empty database there.
                // It runs once: if it fails too, the error below reports the new reason.
                outcome = store->OpenDatabase(path, reason);
                if (outcome == OpenOutcome::kOpened)
                    return store;
            } else {
                reason += "; " + problem;
            }
        }
        Log::Error("Cannot open preferences file " + Quoted(path) + " (" + reason +
                   "); preferences are kept in memory only for this session");
    } catch (...) {
        store->CloseDatabase();
        store->values_.clear();
        ReportException("opening", std::nullopt, path);
    }
    return store;
}

// The first source that is not empty wins: `dataDir`, then XDG_DATA_HOME, then the home folder. A
// `dataDir` of "/data" gives "/data/prefs.sqlite". A variable set to an empty string counts as not
// set.
std::string PrefsStore::DefaultPath(const std::string& dataDir) {
    if (!dataDir.empty())
        return (fs::path(dataDir) / "prefs.sqlite").string();
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && *dataHome != '\0')
        return (fs::path(dataHome) / "kav-game" / "prefs.sqlite").string();
    return (fs::path(HomeFolder()) / ".local" / "share" / "kav-game" / "prefs.sqlite").string();
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    const auto* number = std::get_if<std::int64_t>(&it->second);
    // The file holds 64-bit integers, so a row written elsewhere may not fit an int. A stored
    // 3000000000 returns the default instead of a wrapped number, and so does a key that holds
    // text.
    if (number == nullptr || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*number);
}

// A key that holds an integer gives the default, as no conversion is made. If copying the text
// throws, the result is an empty string, so callers see no exception.
std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    try {
        const auto it = values_.find(key);
        if (it != values_.end())
            if (const auto* text = std::get_if<std::string>(&it->second))
                return *text;
        return std::string(defaultValue);
    } catch (...) {
        return {};
    }
}

// Says that a value of either type exists, so GetInt or GetString may still return the default for
// the same key.
bool PrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PrefsStore::SetInt(std::string_view key, int value) {
    try {
        // Names the alternative outright, so the int is widened to the 64-bit type that GetInt and
        // StepUpsert look for.
        Write(key, Value(std::in_place_type<std::int64_t>, value));
    } catch (...) {
        ReportException("writing", key, path_);
    }
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    try {
        Write(key, Value(std::in_place_type<std::string>, value));
    } catch (...) {
        ReportException("writing", key, path_);
    }
}

void PrefsStore::DeleteKey(std::string_view key) {
    try {
        // Memory goes first, so the key is gone for readers even if the file refuses the delete. A
        // failed delete then leaves a pending key with no entry in values_, which is how
        // FlushPending knows to delete it and not to write it.
        const auto it = values_.find(key);
        if (it != values_.end())
            values_.erase(it);
        if (db_ == nullptr)
            return;
        std::string error;
        const auto pending = pendingKeys_.find(key);
        // Runs even when values_ had no such key: the file may still hold a row LoadAll ignored,
        // or one that an earlier failed delete left behind. Deleting a row that does not exist
        // succeeds.
        if (StepDelete(key, error)) {
            if (pending != pendingKeys_.end())
                pendingKeys_.erase(pending);
            Committed(key, nullptr);
            return;
        }
        if (pending == pendingKeys_.end())
            pendingKeys_.emplace(key);
        Log::Error("Could not delete preference " + Quoted(key) + " from " + Quoted(path_) + " (" +
                   error + "); Save() will try again");
    } catch (...) {
        ReportException("deleting", key, path_);
    }
}

void PrefsStore::DeleteAll() {
    try {
        values_.clear();
        // A clear replaces earlier changes to single keys, so they need no retry of their own. If
        // it fails, pendingClear_ alone is enough, because FlushPending then empties the table and
        // writes back all of values_.
        pendingKeys_.clear();
        if (db_ == nullptr)
            return;
        std::string error;
        pendingClear_ = !StepDeleteAll(error);
        if (!pendingClear_)
            Committed({}, nullptr);
        if (pendingClear_)
            Log::Error("Could not delete all preferences from " + Quoted(path_) + " (" + error +
                       "); Save() will try again");
    } catch (...) {
        ReportException("deleting every preference", std::nullopt, path_);
    }
}

void PrefsStore::Save() {
    if (db_ == nullptr)
        return;
    try {
        // Changes the file missed are not "written": the checkpoint below
        // must not claim they are.
        const bool flushed = FlushPending();
        // The barrier: sync the write-ahead log, copy it into the main file,
        // sync that and empty the log, so the values survive a power loss.
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        const int rc =
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        // Silent when the flush failed, since FlushPending has already logged that and the message
        // here would wrongly call every change written.
        if (rc != SQLITE_OK && flushed)
            Log::Warning("Could not finish saving preferences to " + Quoted(path_) + " (" +
                         ErrorText(db_, rc) +
                         "); every change is written but may not survive a power loss");
        // Back to the cheaper mode for the writes between saves: with a write-ahead log, NORMAL
        // does not sync on each commit, so a power loss can drop commits made since the last sync.
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        SyncFolderOf(path_);
    } catch (...) {
        ReportException("saving", std::nullopt, path_);
    }
}

PrefsStore::OpenOutcome PrefsStore::OpenDatabase(const std::string& path, std::string& reason) {
    // Starts from a clean state because OpenFile may call this twice on one store, the second time
    // after the damaged file was moved.
    CloseDatabase();
    path_ = path;
    values_.clear();
    pendingKeys_.clear();
    pendingClear_ = false;
    if (path.empty()) {
        reason = "the path is empty";
        return OpenOutcome::kUnavailable;
    }

    // A relative name gets "./" so SQLite never reads it as a URI or as its
    // in-memory name ":memory:".
    const std::string sqlitePath = path.front() == '/' ? path : "./" + path;
    auto fail = [this, &reason](int rc, const std::string& what) {
        // The text is read before AbandonDatabase, which closes the handle the message belongs to.
        // A failed open can still leave a handle in db_, and it is closed here as well.
        reason = what + ": " + ErrorText(db_, rc);
        AbandonDatabase();
        return IsDamage(rc) ? OpenOutcome::kDamaged : OpenOutcome::kUnavailable;
    };

    try {
        int rc = sqlite3_open_v2(sqlitePath.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            return fail(rc, "cannot open it");
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // SQLite opens a file it may not write read-only without a word:
        // a good store the game cannot write is still the player's progress.
        const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;

        std::string answer;
        // The argument 1 stops the check at the first problem, which is enough to reject the file.
        // A sound file answers "ok"; a damaged one can still return SQLITE_OK with a report as its
        // text, so both the code and the answer are tested.
        rc = QueryText(db_, "PRAGMA quick_check(1)", answer);
        if (rc != SQLITE_OK && readOnly && !IsDamage(rc)) {
            // A write-ahead-logged file in a folder the game cannot write:
            // read it as it stands, without the shared-memory index.
            AbandonDatabase();
            rc = sqlite3_open_v2(ImmutableUri(path).c_str(), &db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            if (rc != SQLITE_OK)
                return fail(rc, "cannot open it for reading");
            // The setting belongs to a connection, and this is a new one.
            sqlite3_extended_result_codes(db_, 1);
            rc = QueryText(db_, "PRAGMA quick_check(1)", answer);
        }
        if (rc != SQLITE_OK)
            return fail(rc, "cannot read it");
        if (answer != "ok") {
            reason = "its integrity check failed: " + OneLine(answer);
            AbandonDatabase();
            return OpenOutcome::kDamaged;
        }

        // Only read until the file has passed every check, so a file moved
        // aside keeps exactly the bytes it had.
        bool missing = false;
        const OpenOutcome table = CheckTable(missing, reason);
        if (table != OpenOutcome::kOpened) {
            AbandonDatabase();
            return table;
        }
        // Branches off before the first statement that would write: switching the journal mode,
        // creating the table and preparing the write statements are all for a writable file.
        if (readOnly)
            return LoadReadOnly(missing, reason);

        rc = QueryText(db_, "PRAGMA journal_mode=WAL", answer);
        if (rc != SQLITE_OK)
            return fail(rc, "cannot switch it to write-ahead logging");
        if (LowerAscii(answer) != "wal")
            Log::Warning("Preferences file " + Quoted(path) +
                         " cannot use write-ahead logging here (journal mode " + Quoted(answer) +
                         "); every write is still committed on its own");
        rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return fail(rc, "cannot set its sync mode");
        if (missing) {
            rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                return fail(rc, "cannot create the prefs table");
        }

        // Comes after the table is created, since preparing a statement looks up the table it
        // names. The members are filled in directly, so if the second prepare fails, CloseDatabase
        // still finalizes the first.
        for (auto [sql, stmt] : {std::pair{kUpsertSql, &upsert_}, std::pair{kDeleteSql, &delete_},
                                 std::pair{kDeleteAllSql, &deleteAll_}}) {
            rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK)
                return fail(rc, "cannot prepare its statements");
        }

        const OpenOutcome loaded = LoadAll(reason);
        if (loaded != OpenOutcome::kOpened)
            AbandonDatabase();
        return loaded;
    } catch (...) {
        // Closes the handle before the exception goes on to OpenFile, which logs it and returns
        // the store as memory only.
        AbandonDatabase();
        throw;
    }
}

PrefsStore::OpenOutcome PrefsStore::CheckTable(bool& missing, std::string& reason) {
    auto sqlFailure = [this, &reason](int rc, const std::string& what) {
        reason = what + ": " + ErrorText(db_, rc);
        return IsDamage(rc) ? OpenOutcome::kDamaged : OpenOutcome::kUnavailable;
    };

    std::string kind;
    // Table names in SQLite ignore case, so "Prefs" would also clash with kCreateTable and has to
    // be found here.
    int rc =
        QueryText(db_, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE", kind);
    if (rc != SQLITE_OK)
        return sqlFailure(rc, "cannot read its schema");
    missing = kind.empty();
    if (missing)
        return OpenOutcome::kOpened;
    // A healthy database with a foreign 'prefs' object is reported as damaged too, and so is a
    // table of the wrong shape below. For OpenFile that means moving the file aside, not altering
    // it.
    if (kind != "table") {
        reason = "'prefs' is a " + kind + ", not a table";
        return OpenOutcome::kDamaged;
    }

    ScopedStatement info;
    rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, info.Out(), nullptr);
    if (rc != SQLITE_OK)
        return sqlFailure(rc, "cannot read the prefs table's columns");
    bool keyOk = false;
    bool intOk = false;
    bool textOk = false;
    int columns = 0;
    // Columns 1, 2 and 5 of each row are the name, the declared type and the position in the
    // primary key, which is 0 outside it. Requiring 0 for both value columns rules out a composite
    // key.
    while ((rc = sqlite3_step(info.Get())) == SQLITE_ROW) {
        ++columns;
        const std::string name = LowerAscii(ColumnText(info.Get(), 1));
        const Affinity affinity = AffinityOf(ColumnText(info.Get(), 2));
        const bool primaryKey = sqlite3_column_int(info.Get(), 5) != 0;
        // Text columns must not convert what they hold: TEXT or no affinity.
        const bool keepsText = affinity == Affinity::kText || affinity == Affinity::kBlob;
        if (name == "key")
            keyOk = primaryKey && keepsText;
        else if (name == "int_value")
            intOk = !primaryKey && affinity == Affinity::kInteger;
        else if (name == "text_value")
            textOk = !primaryKey && keepsText;
    }
    if (rc != SQLITE_DONE)
        return sqlFailure(rc, "cannot read the prefs table's columns");
    // With exactly three columns and all three flags set, there is no room for an extra column
    // that the statements would not fill.
    if (columns != 3 || !keyOk || !intOk || !textOk) {
        reason =
            "the prefs table has the wrong shape (expected key TEXT PRIMARY KEY, int_value "
            "INTEGER, text_value TEXT)";
        return OpenOutcome::kDamaged;
    }
    return OpenOutcome::kOpened;
}

PrefsStore::OpenOutcome PrefsStore::LoadAll(std::string& reason) {
    auto failure = [this, &reason](int rc) {
        reason = "cannot read the prefs table: " + ErrorText(db_, rc);
        return IsDamage(rc) ? OpenOutcome::kDamaged : OpenOutcome::kUnavailable;
    };
    ScopedStatement select;
    int rc = sqlite3_prepare_v2(db_, kSelectAllSql, -1, select.Out(), nullptr);
    if (rc != SQLITE_OK)
        return failure(rc);
    // Rows gather in a local map that replaces values_ only after the last row was read, so an
    // error halfway never leaves a partial set behind.
    std::map<std::string, Value, std::less<>> loaded;
    int ignored = 0;
    while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.Get();
        // Types are read before ColumnText, which may convert a value and make its type
        // unreliable. They are tested row by row because CheckTable does not look at constraints:
        // an accepted table may lack the CHECK or allow a NULL key. A row with 1.5 in int_value,
        // for instance, is ignored.
        const int intType = sqlite3_column_type(row, 1);
        const int textType = sqlite3_column_type(row, 2);
        if (sqlite3_column_type(row, 0) == SQLITE_NULL) {
            ++ignored;
        } else if (intType == SQLITE_INTEGER && textType == SQLITE_NULL) {
            loaded.insert_or_assign(ColumnText(row, 0), Value(sqlite3_column_int64(row, 1)));
        } else if (intType == SQLITE_NULL && (textType == SQLITE_TEXT || textType == SQLITE_BLOB)) {
            // SQLite treats the same bytes stored as text and as a blob as two different keys, but
            // here they become one string; the row read later wins.
            loaded.insert_or_assign(ColumnText(row, 0), Value(ColumnText(row, 2)));
        } else {
            ++ignored;
        }
    }
    if (rc != SQLITE_DONE)
        return failure(rc);
    if (ignored > 0)
        Log::Warning("Preferences file " + Quoted(path_) + ": ignored " + std::to_string(ignored) +
                     " row(s) that hold neither one integer nor one text value");
    values_ = std::move(loaded);
    return OpenOutcome::kOpened;
}

PrefsStore::OpenOutcome PrefsStore::LoadReadOnly(bool missing, std::string& reason) {
    const OpenOutcome loaded = missing ? OpenOutcome::kOpened : LoadAll(reason);
    // The values live on in memory; the file is left exactly as it was.
    std::map<std::string, Value, std::less<>> values = std::move(values_);
    AbandonDatabase();
    if (loaded != OpenOutcome::kOpened)
        return loaded;
    values_ = std::move(values);
    reason = WhyReadOnly(path_);
    return OpenOutcome::kReadOnly;
}

void PrefsStore::AbandonDatabase() {
    // Closing the last connection would normally copy the write-ahead log into the main file and
    // delete it. Turning that off leaves the files as they were, which matters for a file about to
    // be moved aside or one that may not be written.
    if (db_ != nullptr)
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    CloseDatabase();
    values_.clear();
}

// Statements are finalized before the connection, because sqlite3_close_v2 keeps it alive while
// any remain. Nulling the pointers makes a second call harmless. Values and pending changes are
// left alone, unlike in AbandonDatabase.
void PrefsStore::CloseDatabase() {
    for (sqlite3_stmt** stmt : {&upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_ != nullptr)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PrefsStore::Write(std::string_view key, const Value& value) {
    auto it = values_.find(key);
    const auto pending = pendingKeys_.find(key);
    // An equal value may be skipped only if the file has it too. If writing 5 failed and 5 is set
    // again, the map already matches, but the pending key makes this call try the file once more.
    const bool fileBehind = pendingClear_ || pending != pendingKeys_.end();
    if (it != values_.end() && it->second == value && !fileBehind)
        return;
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    if (db_ == nullptr)
        return;

    std::string error;
    if (StepUpsert(key, value, error)) {
        // Only this key is settled. A pending clear stays pending, and the value still survives
        // it, because the flush writes values_ back after emptying the table.
        if (pending != pendingKeys_.end())
            pendingKeys_.erase(pending);
        Committed(key, &value);
        return;
    }
    if (pending == pendingKeys_.end())
        pendingKeys_.emplace(key);
    Log::Error("Could not write preference " + Quoted(key) + " to " + Quoted(path_) + " (" + error +
               "); the value is kept in memory and Save() will try again");
}

// Takes the result of the binding so that a failed bind skips the step but still gets the cleanup.
// The error text is read before the reset, as later SQLite calls may replace it. The reset ends
// the statement and makes it ready for its next use.
bool PrefsStore::RunStatement(sqlite3_stmt* stmt, int bindRc, std::string& error) {
    int rc = bindRc;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK)
        error = ErrorText(db_, rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_OK;
}

bool PrefsStore::StepUpsert(std::string_view key, const Value& value, std::string& error) {
    // Each bind runs only if the one before it succeeded, so `rc` keeps the first failure for
    // RunStatement to report.
    int rc = BindText(upsert_, 1, key);
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_int64(upsert_, 2, *number);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_null(upsert_, 3);
    } else {
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_null(upsert_, 2);
        if (rc == SQLITE_OK)
            rc = BindText(upsert_, 3, std::get<std::string>(value));
    }
    return RunStatement(upsert_, rc, error);
}

bool PrefsStore::StepDelete(std::string_view key, std::string& error) {
    return RunStatement(delete_, BindText(delete_, 1, key), error);
}

bool PrefsStore::StepDeleteAll(std::string& error) {
    return RunStatement(deleteAll_, SQLITE_OK, error);
}

bool PrefsStore::FlushPending() {
    if (!pendingClear_ && pendingKeys_.empty())
        return true;
    std::string error;
    // IMMEDIATE takes the write lock at the start, so a busy database shows up here and not
    // halfway through. The transaction makes the retry all or nothing, so the pending lists stay
    // true if any step fails.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok)
        error = ErrorText(db_, rc);
    // After a failed clear the file may hold any old rows, so it is emptied and rebuilt from
    // values_, which covers the pending keys too. Otherwise each pending key follows the map: with
    // "a" and "b" pending and only "a" in values_, "a" is written and "b" deleted.
    if (ok && pendingClear_) {
        ok = StepDeleteAll(error);
        for (auto it = values_.begin(); ok && it != values_.end(); ++it)
            ok = StepUpsert(it->first, it->second, error);
    } else if (ok) {
        for (auto key = pendingKeys_.begin(); ok && key != pendingKeys_.end(); ++key) {
            const auto it = values_.find(*key);
            ok =
                it != values_.end() ? StepUpsert(*key, it->second, error) : StepDelete(*key, error);
        }
    }
    if (ok) {
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        ok = rc == SQLITE_OK;
        if (!ok)
            error = ErrorText(db_, rc);
    }
    if (!ok) {
        // Autocommit is 0 only inside a transaction. BEGIN may have failed, or SQLite may have
        // rolled back by itself after an error such as a full disk, and then there is nothing left
        // to undo.
        if (sqlite3_get_autocommit(db_) == 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Error("Could not write the " +
                   std::to_string(pendingKeys_.size() + (pendingClear_ ? 1 : 0)) +
                   " change(s) that failed earlier to " + Quoted(path_) + " (" + error +
                   "); they are not in the file, only in memory");
        return false;
    }
    // Has to come before the two resets below, since TellCommitted reads the pending state to know
    // what was written.
    if (commitObserver_)
        TellCommitted();
    pendingKeys_.clear();
    pendingClear_ = false;
    return true;
}

void PrefsStore::TellCommitted() {
    // Reports in the order the file was changed: first the clear, in the form DeleteAll uses, then
    // the values written back after it.
    if (pendingClear_) {
        Committed({}, nullptr);
        for (const auto& [key, value] : values_)
            Committed(key, &value);
        return;
    }
    for (const std::string& key : pendingKeys_) {
        const auto it = values_.find(key);
        // A null value tells that the key was deleted, matching the choice FlushPending made from
        // the same lookup.
        Committed(key, it != values_.end() ? &it->second : nullptr);
    }
}

}  // namespace engine
