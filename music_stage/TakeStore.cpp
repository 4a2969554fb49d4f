/*
 * Keeps takes as rows of one SQLite table, through a connection that each store owns and closes
 * when it is destroyed. The factories open the connection, run the create statement and hand out a
 * store, or null when either step fails. Each write prepares its own short-lived statement and
 * steps the revision once it succeeds. List and Find both end in Select, which turns the events
 * column back from JSON and drops rows that fail its checks.
 */
#include "music_stage/TakeStore.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace KAV {

namespace {

using EventType = AudioRecordManager::EventType;

// Another connection of this game (the preferences) may hold the write lock
// for a moment; a kept take is worth a short wait.
constexpr int kBusyTimeoutMs = 250;
// Event kinds are stored as plain numbers, and reading refuses any above this one. A kind added
// after it in the enum needs this line moved, or takes holding it are passed over; renumbering the
// enum changes what stored takes mean.
constexpr int kLastEventType = static_cast<int>(EventType::MuteOthers);

// Runs on every open and leaves an existing table as it is, so a column added here does not reach
// files already made. AUTOINCREMENT keeps a deleted take's id from being given out again, so a
// higher id is a later keep.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS takes ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL,"
    " recorded_at TEXT NOT NULL,"
    " version INTEGER NOT NULL,"
    " length REAL NOT NULL,"
    " events TEXT NOT NULL)";

// sqlite3_errmsg tells of the latest call on the connection, so this must run before the
// connection is closed or used again.
void Complain(const std::string& where, const std::string& what, sqlite3* db) {
    engine::Log::Error("[录音] " + where + ": " + what +
                       (db != nullptr ? std::string(" (") + sqlite3_errmsg(db) + ")" : ""));
}

// Statements are short-lived: takes are written when the player asks, not
// every frame.
class Statement {
public:
    // A failed prepare leaves the statement null; operator bool reports that, and sqlite3_finalize
    // accepts it, so callers test once before binding.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Copies the text, because SQLite's pointer does not outlive the next step or the finalize. A NULL
// column reads as an empty string.
std::string Column(sqlite3_stmt* stmt, int column) {
    const auto* text = sqlite3_column_text(stmt, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Cuts a name to kLongestName characters without splitting one.
std::string Trimmed(std::string_view name) {
    // Leading spaces go before the count starts, so they use up none of the limit.
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size() && characters < TakeStore::kLongestName;) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The first byte of a UTF-8 character gives its width: "录" starts with 0xE5, which is
        // below 0xF0, so 3 bytes are taken together and count as one character.
        const std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A last character whose bytes run past the end is dropped rather than stored in part.
        if (i + width > name.size())
            break;
        out.append(name.substr(i, width));
        i += width;
        ++characters;
    }
    // Comes after the cut, which can itself leave a space last. A name of nothing but spaces ends
    // up empty: Add then picks a default name and Rename refuses it.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    const std::size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first);
}

}  // namespace

TakeStore::TakeStore(sqlite3* db, std::string where) : db_(db), where_(std::move(where)) {}

TakeStore::~TakeStore() {
    if (db_ != nullptr)
        sqlite3_close(db_);
}

// A file that fails to open falls back to memory, so the caller gets null only when the memory
// store fails too.
std::unique_ptr<TakeStore> TakeStore::Open(const engine::PrefsStore& prefs) {
    if (prefs.InMemory() || prefs.Path().empty())
        return InMemory();
    std::unique_ptr<TakeStore> store = OpenFile(prefs.Path());
    return store ? std::move(store) : InMemory();
}

std::unique_ptr<TakeStore> TakeStore::InMemory() {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        Complain("memory", "cannot be opened", db);
        // SQLite can hand back a connection even when opening fails, and it still has to be
        // closed.
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the connection, so the early return below closes it through the
    // destructor.
    std::unique_ptr<TakeStore> store(new TakeStore(db, "memory"));
    if (!store->Execute(kCreate))
        return nullptr;
    return store;
}

std::unique_ptr<TakeStore> TakeStore::OpenFile(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Complain(path, "cannot be opened; kept takes stay in memory", db);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::unique_ptr<TakeStore> store(new TakeStore(db, path));
    // The preferences keep the file in WAL mode: each commit is whole on
    // disk before it counts, whatever kills the game after.
    if (!store->Execute("PRAGMA journal_mode=WAL") || !store->Execute(kCreate)) {
        engine::Log::Warning("[录音] " + path + ": kept takes stay in memory");
        return nullptr;
    }
    return store;
}

bool TakeStore::Execute(const char* sql) const {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // The message already carries SQLite's text, hence no connection for Complain to ask. It is
    // allocated by SQLite and must go back through sqlite3_free.
    Complain(where_, std::string("\"") + sql + "\" failed: " + (message ? message : "?"), nullptr);
    sqlite3_free(message);
    return false;
}

std::optional<std::int64_t> TakeStore::Add(const SavedTake& take) {
    Statement insert(db_,
                     "INSERT INTO takes (name, recorded_at, version, length, events) "
                     "VALUES (?, ?, ?, ?, ?)");
    // A name that trims to nothing gets the next default name, so a stored name is not empty.
    const std::string name = Trimmed(take.name).empty() ? NextDefaultName() : Trimmed(take.name);
    const std::string events = EventsToJson(take.events);
    // Each bind returns SQLITE_OK, which is 0, on success, so the chain stops at the first failure
    // and steps only a fully bound statement.
    if (!insert || sqlite3_bind_text(insert.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT) ||
        sqlite3_bind_text(insert.get(), 2, take.recordedAt.c_str(), -1, SQLITE_TRANSIENT) ||
        sqlite3_bind_int(insert.get(), 3, take.version) ||
        sqlite3_bind_double(insert.get(), 4, take.length) ||
        sqlite3_bind_text(insert.get(), 5, events.c_str(), -1, SQLITE_TRANSIENT) ||
        sqlite3_step(insert.get()) != SQLITE_DONE) {
        Complain(where_, "the take \"" + name + "\" cannot be kept", db_);
        return std::nullopt;
    }
    ++revision_;
    return sqlite3_last_insert_rowid(db_);
}

bool TakeStore::Rename(std::int64_t id, std::string_view name) {
    const std::string trimmed = Trimmed(name);
    if (trimmed.empty()) {
        engine::Log::Warning("[录音] an empty name is not given to a take");
        return false;
    }
    Statement update(db_, "UPDATE takes SET name = ? WHERE id = ?");
    if (!update || sqlite3_bind_text(update.get(), 1, trimmed.c_str(), -1, SQLITE_TRANSIENT) ||
        sqlite3_bind_int64(update.get(), 2, id) || sqlite3_step(update.get()) != SQLITE_DONE) {
        Complain(where_, "take " + std::to_string(id) + " cannot be renamed", db_);
        return false;
    }
    // The revision moves whenever the statement ran, even if no row has this id; the return value
    // tells the two apart.
    ++revision_;
    return sqlite3_changes(db_) == 1;
}

bool TakeStore::Remove(std::int64_t id) {
    Statement remove(db_, "DELETE FROM takes WHERE id = ?");
    if (!remove || sqlite3_bind_int64(remove.get(), 1, id) ||
        sqlite3_step(remove.get()) != SQLITE_DONE) {
        Complain(where_, "take " + std::to_string(id) + " cannot be deleted", db_);
        return false;
    }
    ++revision_;
    return sqlite3_changes(db_) == 1;
}

std::vector<SavedTake> TakeStore::List() const {
    return Select(
        "SELECT id, name, recorded_at, version, length, events FROM takes ORDER BY id DESC",
        std::nullopt);
}

std::optional<SavedTake> TakeStore::Find(std::int64_t id) const {
    std::vector<SavedTake> found =
        Select("SELECT id, name, recorded_at, version, length, events FROM takes WHERE id = ?", id);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

// Both queries must list the columns in the order read here, 0 to 5. `id` is bound only when
// given, as List's query has no placeholder.
std::vector<SavedTake> TakeStore::Select(const char* sql, std::optional<std::int64_t> id) const {
    std::vector<SavedTake> takes;
    Statement select(db_, sql);
    if (!select || (id && sqlite3_bind_int64(select.get(), 1, *id) != SQLITE_OK)) {
        Complain(where_, "the kept takes cannot be read", db_);
        return takes;
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        SavedTake take;
        take.id = sqlite3_column_int64(select.get(), 0);
        take.name = Column(select.get(), 1);
        take.recordedAt = Column(select.get(), 2);
        take.version = sqlite3_column_int(select.get(), 3);
        take.length = sqlite3_column_double(select.get(), 4);
        std::string error;
        auto events = EventsFromJson(Column(select.get(), 5), error);
        // One unreadable row costs only itself: the loop goes on to the next.
        if (!events || !std::isfinite(take.length) || take.length < 0.0) {
            engine::Log::Warning("[录音] take " + std::to_string(take.id) +
                                 " cannot be read and is passed over: " +
                                 (events ? std::string("bad length") : error));
            continue;
        }
        take.events = std::move(*events);
        takes.push_back(std::move(take));
    }
    // Anything but SQLITE_DONE means the reading broke off early; the takes read so far are still
    // returned.
    if (rc != SQLITE_DONE)
        Complain(where_, "the kept takes cannot all be read", db_);
    return takes;
}

// With "录音 2", "录音 7" and "录音 7b" stored, the last is skipped for its letter and the answer is "录音
// 8". Gaps are not filled.
std::string TakeStore::NextDefaultName() const {
    int highest = 0;
    const std::string prefix = kDefaultNamePrefix;
    Statement select(db_, "SELECT name FROM takes");
    while (select && sqlite3_step(select.get()) == SQLITE_ROW) {
        const std::string name = Column(select.get(), 0);
        if (name.rfind(prefix, 0) != 0)
            continue;
        const std::string number = name.substr(prefix.size());
        // At most six digits, so std::stoi below stays within an int.
        if (number.empty() || number.size() > 6 ||
            number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        highest = std::max(highest, std::stoi(number));
    }
    return prefix + std::to_string(highest + 1);
}

std::string TakeStore::EventsToJson(const std::vector<AudioRecordManager::AudioEvent>& events) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : events)
        list.push_back({{"playTime", e.playTime},
                        {"characterId", e.characterId},
                        {"musicBoxId", e.musicBoxId},
                        {"eventType", static_cast<int>(e.eventType)},
                        {"clipIndex", e.clipIndex}});
    return list.dump();
}

// All or nothing: a single bad event rejects the whole list.
std::optional<std::vector<AudioRecordManager::AudioEvent>> TakeStore::EventsFromJson(
    std::string_view text, std::string& error) {
    // With exceptions off, text that does not parse gives a discarded value, which is no array and
    // so fails the same test.
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) {
        error = "the events are not a list";
        return std::nullopt;
    }
    std::vector<AudioRecordManager::AudioEvent> events;
    for (const auto& item : list) {
        // The order matters: value() throws on anything but an object, and [] on a const object
        // needs the key to exist. A missing id falls back to null, which is no string.
        if (!item.is_object() || !item.contains("playTime") || !item["playTime"].is_number() ||
            !item.contains("eventType") || !item["eventType"].is_number_integer() ||
            !item.value("characterId", nlohmann::json()).is_string() ||
            !item.value("musicBoxId", nlohmann::json()).is_string()) {
            error = "an event lacks a field or has one of the wrong kind";
            return std::nullopt;
        }
        const int type = item["eventType"].get<int>();
        const double time = item["playTime"].get<double>();
        // A time past what a float holds cannot come from a recording, and
        // narrowing it would be undefined.
        if (type < 0 || type > kLastEventType || !std::isfinite(time) || time < 0.0 ||
            time > std::numeric_limits<float>::max()) {
            error = "an event has a kind or time out of range";
            return std::nullopt;
        }
        AudioRecordManager::AudioEvent e;
        e.playTime = static_cast<float>(time);
        e.characterId = item["characterId"].get<std::string>();
        e.musicBoxId = item["musicBoxId"].get<std::string>();
        e.eventType = static_cast<EventType>(type);
        // The one optional field: missing or not an integer, it becomes -1 and the event is still
        // accepted.
        const nlohmann::json clip = item.value("clipIndex", nlohmann::json(-1));
        e.clipIndex = clip.is_number_integer() ? clip.get<std::int32_t>() : -1;
        events.push_back(std::move(e));
    }
    return events;
}

}  // namespace KAV
