/*
 * Exercises a store of int and text values that is read from memory and backed by a SQLite file,
 * from opening it through writes and saves to damage, locks and missing rights. The usual path is
 * to open a store on a file in a fresh temporary folder, change it, destroy it, which also saves,
 * and open the file again to see what lasted. In between, the file is inspected or disturbed from
 * outside, through a second SQLite connection, raw bytes or a killed child process. Captured log
 * lines tell the outcomes apart: a warning for a file moved aside, an error for a store that works
 * only in memory or a write that failed. The line checks count everything since the last clear, so
 * the log has to be cleared between phases.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/CaptureLogSink.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Values = std::map<std::string, PrefsStore::Value, std::less<>>;

// Whole numbers are held as 64-bit integers, so a literal such as 7 is widened here and matches
// what the store returns.
PrefsStore::Value Int(std::int64_t value) {
    return PrefsStore::Value(value);
}
PrefsStore::Value Text(std::string value) {
    return PrefsStore::Value(std::move(value));
}

// Binary mode and unformatted iterators keep every byte, spaces and zero bytes included. A file
// that cannot be opened gives an empty string, so a caller that needs the file to be there has to
// check for that itself.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Looks at the entry itself and not through a symbolic link, so a link with no target still counts
// as present. An error gives a status that counts as not existing, and nothing is thrown.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Runs SQL on a file straight through SQLite, as another program would.
void RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, because the assertion at the end
    // still prints it.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    // Asserted last, so that the connection is closed on failure too. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Returns the first column of the first row, or -1 when the file does not open, the SQL fails or
// no row comes back. The counts and page numbers asked for here are never negative, so -1 cannot
// pass for a real answer.
std::int64_t QueryInt(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    std::int64_t result = -1;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        result = sqlite3_column_int64(stmt, 0);
    // The statement has to go before the connection: sqlite3_close refuses to close while a
    // statement is still open. Both calls accept null, so this also holds when opening or
    // preparing failed.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// Like QueryInt, but for text; a failure or a missing row gives an empty string.
std::string QueryText(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // Finalizing frees the memory of the column text, so the text had to be copied into `result`
    // before this.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// Sets every value of `values` with the setter of its kind.
void SetAll(PrefsStore& store, const Values& values) {
    for (const auto& [key, value] : values) {
        // The number is narrowed to int for the setter, so the values passed in must fit one.
        // INT_MIN and INT_MAX are the extremes that the tests use.
        if (const auto* number = std::get_if<std::int64_t>(&value))
            store.SetInt(key, static_cast<int>(*number));
        else
            store.SetString(key, std::get<std::string>(value));
    }
}

// Checks the store holds exactly `expected`, through every read.
void ExpectHolds(const PrefsStore& store, const Values& expected) {
    // Comparing the whole map catches extra keys, which the loop below, walking only the expected
    // ones, would miss.
    EXPECT_EQ(store.All(), expected);
    // Defaults that none of the expected values use, so getting one back shows that the read fell
    // back. For a key that holds the int 7, GetInt must return 7 and GetString must return "<no
    // text>": a value of the other kind is answered like a missing key.
    constexpr int kNoInt = -424242;
    const std::string kNoText = "<no text>";
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE("key " + key);
        EXPECT_TRUE(store.HasKey(key));
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            EXPECT_EQ(store.GetInt(key, kNoInt), *number);
            EXPECT_EQ(store.GetString(key, kNoText), kNoText);
        } else {
            EXPECT_EQ(store.GetString(key, kNoText), std::get<std::string>(value));
            EXPECT_EQ(store.GetInt(key, kNoInt), kNoInt);
        }
    }
}

// Writes a store with a few rows through the store itself and returns its
// bytes once closed.
std::string MakeSavedStore(const std::string& path, int rows) {
    {
        // The store lives in its own block because destroying it saves; the bytes are read only
        // after that, when the main file has every row.
        auto store = PrefsStore::OpenFile(path);
        // Each row carries 200 copies of one letter, so 60 rows hold 12,000 bytes of text and
        // spread over several 4096-byte pages, while 3 rows stay small.
        for (int i = 0; i < rows; ++i)
            store->SetString("key " + std::to_string(i), std::string(200, 'a' + i % 26));
    }
    return ReadFile(path);
}

// Gives each test a folder of its own and a sink that captures the log from before the first store
// is opened.
class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a writable string, and `pattern`
        // holds the real folder name afterwards.
        std::string pattern = (fs::path(::testing::TempDir()) / "prefs-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Set only once the folder exists; TearDown takes an empty name to mean that there is
        // nothing to remove.
        folder_ = pattern;
        Log::AddSink(&log_);
    }

    void TearDown() override {
        // The sink is a member of the fixture and must be unregistered before the fixture goes
        // away. Stores that are local to a test body are destroyed before this runs, so what they
        // log on closing is still captured.
        Log::RemoveSink(&log_);
        // With an error code, remove_all reports a failure instead of throwing out of the
        // teardown.
        std::error_code ec;
        if (!folder_.empty())
            fs::remove_all(folder_, ec);
    }

    std::string File(const std::string& name) const { return (fs::path(folder_) / name).string(); }

    std::vector<std::string> Lines(LogLevel level) const {
        std::vector<std::string> texts;
        for (const LogLine& line : log_.Lines())
            if (line.level == level)
                texts.push_back(line.text);
        return texts;
    }

    // The one line at `level`, which must contain every part.
    void ExpectOneLine(LogLevel level, const std::vector<std::string>& parts) const {
        const std::vector<std::string> lines = Lines(level);
        // Stops here unless there is exactly one line, because lines[0] is read below. A second
        // line at the same level fails as well, even if the first one has every part.
        ASSERT_EQ(lines.size(), 1u) << "log lines: " << ::testing::PrintToString(lines);
        for (const std::string& part : parts)
            EXPECT_NE(lines[0].find(part), std::string::npos)
                << "'" << part << "' missing from: " << lines[0];
    }

    // Quiet means no warnings and no errors; lines at other levels are allowed.
    void ExpectQuietLog() const {
        EXPECT_TRUE(Lines(LogLevel::Warning).empty())
            << ::testing::PrintToString(Lines(LogLevel::Warning));
        EXPECT_TRUE(Lines(LogLevel::Error).empty())
            << ::testing::PrintToString(Lines(LogLevel::Error));
    }

    std::string folder_;
    CaptureLogSink log_;
};

TEST_F(PrefsStoreTest, EveryKindOfValueSurvivesSaveAndReopen) {
    // Apart from the two ends of the int range, the table holds texts that break careless storage.
    // Quotes and "?1 :name" fail when a value is pasted into the SQL, and text with a zero byte is
    // cut short when its length is not passed along. That is why those strings are built with a
    // length: "zero", the zero byte and "byte" make 9.
    const Values values = {
        {"volume", Int(7)},
        {"zero", Int(0)},
        {"negative", Int(-1)},
        {"largest int", Int(INT_MAX)},
        {"smallest int", Int(INT_MIN)},
        {"player.name", Text("Ada")},
        {"empty text", Text("")},
        {"音量", Text("最大声音")},
        {"emoji 🎮 key", Text("ünïcödé 🎮")},
        {"'; DROP TABLE prefs; --", Text("\"quoted\" 'value' ?1 :name")},
        {"", Text("the empty key")},
        {"line\nbreak", Text("first\nsecond\r\n")},
        {std::string("zero\0byte", 9), Text(std::string("a\0b", 3))},
        {"long text", Text(std::string(100000, 'x'))},
    };
    const std::string path = File("prefs.sqlite");
    {
        auto store = PrefsStore::OpenFile(path);
        ASSERT_FALSE(store->InMemory());
        EXPECT_EQ(store->Path(), path);
        SetAll(*store, values);
        ExpectHolds(*store, values);
        store->Save();
    }
    // The first store is gone by now, so these values can only have come from the file.
    auto reopened = PrefsStore::OpenFile(path);
    ASSERT_FALSE(reopened->InMemory());
    ExpectHolds(*reopened, values);
    ExpectQuietLog();
}

TEST_F(PrefsStoreTest, EmptyViewsStoreAnEmptyKeyAndAnEmptyText) {
    const std::string path = File("prefs.sqlite");
    {
        auto store = PrefsStore::OpenFile(path);
        // A default string_view has a null data pointer, and SQLite binds a null text pointer as
        // SQL NULL. The store has to turn it into an empty text, or the row would hold no value
        // and be ignored on the next load.
        store->SetString(std::string_view{}, std::string_view{});
        store->SetString("other", std::string_view{});
    }
    auto reopened = PrefsStore::OpenFile(path);
    ExpectHolds(*reopened, {{"", Text("")}, {"other", Text("")}});
    ExpectQuietLog();
}

TEST_F(PrefsStoreTest, WritesReplaceDeleteAndClearAlikeInMemoryAndOnDisk) {
    // One operation on the store. `number` is read only for kSetInt and `text` only for kSetText;
    // kDeleteAll uses neither of them, nor the key.
    struct Step {
        enum Kind { kSetInt, kSetText, kDelete, kDeleteAll } kind;
        std::string key;
        int number;
        std::string text;
    };
    auto setInt = [](std::string key, int n) { return Step{Step::kSetInt, std::move(key), n, {}}; };
    auto setText = [](std::string key, std::string text) {
        return Step{Step::kSetText, std::move(key), 0, std::move(text)};
    };
    auto remove = [](std::string key) { return Step{Step::kDelete, std::move(key), 0, {}}; };
    const Step removeAll{Step::kDeleteAll, {}, 0, {}};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Values expected;
    };
    const std::vector<Case> cases = {
        {"text replaces an int", {setInt("k", 5), setText("k", "five")}, {{"k", Text("five")}}},
        {"an int replaces text", {setText("k", "five"), setInt("k", 5)}, {{"k", Int(5)}}},
        {"the last write wins", {setInt("k", 1), setInt("k", 2), setInt("k", 3)}, {{"k", Int(3)}}},
        {"writing the same value again keeps it",
         {setText("k", "same"), setText("k", "same")},
         {{"k", Text("same")}}},
        {"deleting removes only that key",
         {setInt("a", 1), setText("b", "x"), remove("a")},
         {{"b", Text("x")}}},
        {"deleting a missing key changes nothing",
         {setInt("a", 1), remove("missing")},
         {{"a", Int(1)}}},
        {"a deleted key comes back as the other kind",
         {setInt("a", 1), remove("a"), setText("a", "back")},
         {{"a", Text("back")}}},
        {"deleting all empties the store", {setInt("a", 1), setText("中文", "x"), removeAll}, {}},
        {"writes after deleting all stay",
         {setInt("a", 1), removeAll, setInt("c", 3)},
         {{"c", Int(3)}}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, so rows left by one case cannot make up for a fault in the
        // next.
        const std::string path = File("case-" + std::to_string(index++) + ".sqlite");
        std::vector<std::string> keys;
        {
            auto store = PrefsStore::OpenFile(path);
            for (const Step& step : c.steps) {
                // Remembers deleted keys too. A kDeleteAll step adds the empty key, which no case
                // stores, so HasKey has to deny that one as well.
                keys.push_back(step.key);
                switch (step.kind) {
                    case Step::kSetInt:
                        store->SetInt(step.key, step.number);
                        break;
                    case Step::kSetText:
                        store->SetString(step.key, step.text);
                        break;
                    case Step::kDelete:
                        store->DeleteKey(step.key);
                        break;
                    case Step::kDeleteAll:
                        store->DeleteAll();
                        break;
                }
            }
            ExpectHolds(*store, c.expected);
            // ExpectHolds asks HasKey only about keys that should be there; this loop also covers
            // the ones that should be gone. For the steps set a, set b, delete a, the keys are a,
            // b, a, and only b may be reported.
            for (const std::string& key : keys)
                EXPECT_EQ(store->HasKey(key), c.expected.count(key) == 1) << key;
        }  // quitting saves: no explicit Save()
        auto reopened = PrefsStore::OpenFile(path);
        ExpectHolds(*reopened, c.expected);
        for (const std::string& key : keys)
            EXPECT_EQ(reopened->HasKey(key), c.expected.count(key) == 1) << key;
        // Counts the rows without going through the store. A deleted key left behind as a row with
        // no value, or a second row for a key that changed its kind, would show up here as a
        // higher number.
        EXPECT_EQ(QueryInt(path, "SELECT count(*) FROM prefs"),
                  static_cast<std::int64_t>(c.expected.size()));
    }
    ExpectQuietLog();
}

TEST_F(PrefsStoreTest, AWriteMadeJustBeforeTheProcessIsKilledIsStillThere) {
    // The two folders do not exist yet, so opening the store has to create them.
    const std::string path = File("nested/folders/prefs.sqlite");
    {
        auto store = PrefsStore::OpenFile(path);
        store->SetInt("old", 1);
        store->SetString("doomed", "x");
    }

    // The first store is already closed: a SQLite connection must not be carried across a fork.
    // The child opens one of its own.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = PrefsStore::OpenFile(path);
        store->SetInt("volume", 7);
        store->SetInt("old", 2);
        store->SetString("name", "李雷");
        store->DeleteKey("doomed");
        ::raise(SIGKILL);
        ::_exit(3);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // SIGKILL runs no destructors, so the child never got to the save that comes with closing.
    // Ending by a signal also shows that it got past its writes; leaving through _exit would fail
    // this check.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The writes only reached the write-ahead log: nothing checkpointed them.
    ASSERT_TRUE(Exists(path + "-wal"));
    EXPECT_GT(fs::file_size(path + "-wal"), 0u);

    auto reopened = PrefsStore::OpenFile(path);
    ASSERT_FALSE(reopened->InMemory());
    // Opening has to take in the log that the child left: "old" is 2 and not the earlier 1, and
    // "doomed" is gone. A leftover log alone is no damage, so nothing may be moved aside.
    ExpectHolds(*reopened, {{"name", Text("李雷")}, {"old", Int(2)}, {"volume", Int(7)}});
    EXPECT_FALSE(Exists(path + ".corrupt-1"));
    ExpectQuietLog();
}

TEST_F(PrefsStoreTest, SaveLeavesEveryValueInTheMainFile) {
    const std::string path = File("prefs.sqlite");
    const Values values = {{"fullscreen", Int(1)}, {"language", Text("中文")}};
    auto store = PrefsStore::OpenFile(path);
    SetAll(*store, values);
    store->Save();

    // The store is still open here, so this goes through a second connection. WAL mode is recorded
    // in the file itself, which is why another connection sees it.
    EXPECT_EQ(QueryText(path, "PRAGMA journal_mode"), "wal");
    ASSERT_TRUE(Exists(path + "-wal"));
    // The log stays in place while the store is open, but Save has moved its content into the main
    // file and cut it to zero bytes.
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    // A copy of the main file alone, without its log, has everything.
    const std::string copy = File("copy.sqlite");
    fs::copy_file(path, copy);
    {
        auto fromCopy = PrefsStore::OpenFile(copy);
        ExpectHolds(*fromCopy, values);
    }

    store.reset();
    // After closing, the log may be gone or empty; both are fine. Exists is asked first because
    // file_size throws for a missing file.
    EXPECT_FALSE(Exists(path + "-wal") && fs::file_size(path + "-wal") > 0);
    ExpectQuietLog();
}

TEST_F(PrefsStoreTest, DamagedFilesAreMovedAsideAndAFreshStoreTakesTheirPlace) {
    struct Case {
        const char* name;
        // Leaves a damaged file at the path.
        void (*make)(const std::string& path);
    };
    // The cases run from bytes that SQLite cannot read at all to sound databases whose "prefs" is
    // of no use to the store. Opening must treat them alike: move the file aside and start afresh.
    const std::vector<Case> cases = {
        {"4 KiB of text",
         [](const std::string& path) {
             std::string garbage;
             while (garbage.size() < 4096)
                 garbage += "this is not a database, only text. ";
             garbage.resize(4096);
             WriteFile(path, garbage);
         }},
        {"a database header followed by noise",
         [](const std::string& path) {
             // The length is given because the 16-byte header ends in a zero byte, which a string
             // made from the literal alone would leave out. The noise then fills the file up to
             // 8192 bytes.
             std::string bytes("SQLite format 3\0", 16);
             for (int i = 0; bytes.size() < 8192; ++i)
                 bytes += static_cast<char>(i * 37 % 251);
             WriteFile(path, bytes);
         }},
        {"a store whose table pages were overwritten",
         [](const std::string& path) {
             std::string bytes = MakeSavedStore(path, 60);
             ASSERT_GT(bytes.size(), 3u * 4096u);
             // Overwrites the second and third page, bytes 4096 to 12287. The first page, with the
             // header and the schema, stays whole, so the file still looks like a database until
             // its rows are read.
             for (std::size_t i = 4096; i < 3 * 4096; ++i)
                 bytes[i] = static_cast<char>(i * 131 % 256);
             WriteFile(path, bytes);
         }},
        {"a store whose key index page was overwritten",
         [](const std::string& path) {
             // The rows still read; only the integrity check sees the damage.
             std::string bytes = MakeSavedStore(path, 3);
             // SQLite makes this index by itself for the text primary key, and its schema table
             // tells which page the index starts on.
             const std::int64_t page = QueryInt(
                 path,
                 "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'");
             ASSERT_GT(page, 1);
             ASSERT_GE(bytes.size(), static_cast<std::size_t>(page) * 4096u);
             // Pages are numbered from 1, so page n covers the bytes from (n - 1) * 4096 up to n *
             // 4096. Page 3, for example, is bytes 8192 to 12287.
             for (std::size_t i = (page - 1) * 4096; i < static_cast<std::size_t>(page) * 4096; ++i)
                 bytes[i] = static_cast<char>(0xA5);
             WriteFile(path, bytes);
             // NOT INDEXED makes SQLite walk the table itself. Getting all 3 rows proves that
             // merely reading the rows would not notice this damage.
             ASSERT_EQ(QueryInt(path, "SELECT count(*) FROM prefs NOT INDEXED"), 3);
         }},
        {"a prefs table of the wrong shape",
         [](const std::string& path) {
             RunSql(path,
                    "CREATE TABLE prefs (name TEXT, value REAL);"
                    "INSERT INTO prefs VALUES ('volume', 0.5);");
         }},
        {"an int column that turns numbers into text",
         [](const std::string& path) {
             // A TEXT column converts numbers to text as they are stored, so an int written here
             // would come back as the wrong kind, although the column names are the expected ones.
             RunSql(path,
                    "CREATE TABLE prefs (key TEXT PRIMARY KEY, int_value TEXT, text_value TEXT)");
         }},
        {"a view named prefs",
         [](const std::string& path) {
             // A view can be read under the same name as a table but takes no plain inserts, so
             // finding something called "prefs" is not enough.
             RunSql(path, "CREATE TABLE other (a); CREATE VIEW prefs AS SELECT a FROM other;");
         }},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        const std::string path = File("damaged-" + std::to_string(index++) + ".sqlite");
        c.make(path);
        // The damage has to lie in the main file alone: a log left by MakeSavedStore could lay
        // good pages over the overwritten ones at the next opening.
        ASSERT_FALSE(Exists(path + "-wal"));
        const std::string damaged = ReadFile(path);
        ASSERT_FALSE(damaged.empty());
        // Some cases open a store while making their file; whatever that logged must not count
        // towards the one warning expected below.
        log_.Clear();

        {
            auto store = PrefsStore::OpenFile(path);
            ASSERT_FALSE(store->InMemory());
            EXPECT_TRUE(store->All().empty());
            ExpectOneLine(LogLevel::Warning, {"'" + path + "'", "'" + path + ".corrupt-1'"});
            EXPECT_TRUE(Lines(LogLevel::Error).empty());
            // Compared inside EXPECT_TRUE so that a failure prints the short message and not
            // thousands of binary bytes.
            EXPECT_TRUE(ReadFile(path + ".corrupt-1") == damaged) << "the damaged bytes changed";
            store->SetInt("volume", 3);
            store->SetString("name", "新的");
        }
        log_.Clear();
        // The second opening must accept the fresh store as good. If it were judged damaged again,
        // a ".corrupt-2" would appear and the two new values would be missing.
        auto reopened = PrefsStore::OpenFile(path);
        ASSERT_FALSE(reopened->InMemory());
        ExpectHolds(*reopened, {{"name", Text("新的")}, {"volume", Int(3)}});
        EXPECT_FALSE(Exists(path + ".corrupt-2"));
        EXPECT_TRUE(ReadFile(path + ".corrupt-1") == damaged) << "the damaged bytes changed";
        ExpectQuietLog();
    }
}

TEST_F(PrefsStoreTest, ADamagedFileAndItsLogGoToTheFirstFreeName) {
    const std::string path = File("prefs.sqlite");
    WriteFile(path + ".corrupt-1", "an older damaged copy");
    // Number 2 has only a log and no main file, yet it counts as taken: moving the damaged pair
    // there would overwrite this log. The first number free for both names is 3.
    WriteFile(path + ".corrupt-2-wal", "the log of another older copy");
    WriteFile(path, std::string(4096, '#'));
    // This log belongs to the damaged file and has to move with it; left behind, it would lie
    // beside a new database that it does not belong to.
    WriteFile(path + "-wal", std::string(100, '~'));

    auto store = PrefsStore::OpenFile(path);
    ASSERT_FALSE(store->InMemory());
    EXPECT_TRUE(store->All().empty());
    ExpectOneLine(LogLevel::Warning, {"'" + path + "'", "'" + path + ".corrupt-3'"});
    EXPECT_EQ(ReadFile(path + ".corrupt-1"), "an older damaged copy");
    EXPECT_EQ(ReadFile(path + ".corrupt-2-wal"), "the log of another older copy");
    EXPECT_FALSE(Exists(path + ".corrupt-2"));
    EXPECT_EQ(ReadFile(path + ".corrupt-3"), std::string(4096, '#'));
    EXPECT_EQ(ReadFile(path + ".corrupt-3-wal"), std::string(100, '~'));
    store->SetInt("after", 1);
    // Read through a second connection while the store is open and before any Save: a single write
    // is committed to the file at once.
    EXPECT_EQ(QueryInt(path, "SELECT int_value FROM prefs WHERE key = 'after'"), 1);
}

TEST_F(PrefsStoreTest, AnUnusableLocationGivesAWorkingStoreInMemory) {
    struct Case {
        const char* name;
        std::string path;
    };
    // Nothing can be created below a regular file, whatever rights the test runs with, so these
    // paths fail for root as well.
    const std::string blocker = File("a-regular-file");
    WriteFile(blocker, "not a folder");
    fs::create_directory(File("a-folder"));
    const std::vector<Case> cases = {
        {"a folder under a regular file", blocker + "/sub/prefs.sqlite"},
        {"a file directly under a regular file", blocker + "/prefs.sqlite"},
        {"a path that is a folder", File("a-folder")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        auto store = PrefsStore::OpenFile(c.path);
        EXPECT_TRUE(store->InMemory());
        EXPECT_EQ(store->Path(), c.path);
        ExpectOneLine(LogLevel::Error, {"'" + c.path + "'", "memory"});
        EXPECT_TRUE(Lines(LogLevel::Warning).empty());

        store->SetInt("volume", 4);
        store->SetString("name", "Ada");
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
        // There is no file to save to, and this must pass without a further error; the count at
        // the end of the loop would show one.
        store->Save();
        ExpectHolds(*store, {{"name", Text("Ada")}, {"volume", Int(4)}});
        // Closed before the checks, so that whatever closing might write or log is covered too.
        store.reset();

        EXPECT_EQ(ReadFile(blocker), "not a folder");
        EXPECT_TRUE(fs::is_directory(File("a-folder")));
        EXPECT_TRUE(fs::is_empty(File("a-folder")));
        // A location that cannot be used is not a damaged store, so nothing may be renamed, not
        // even the folder that sits at the path itself.
        EXPECT_FALSE(Exists(c.path + ".corrupt-1"));
        // Still only the line from opening: the writes, the Save and the closing added none.
        EXPECT_EQ(Lines(LogLevel::Error).size(), 1u);
    }
}

TEST_F(PrefsStoreTest, AnEmptyPathGivesAWorkingStoreInMemory) {
    auto store = PrefsStore::OpenFile("");
    EXPECT_TRUE(store->InMemory());
    // SQLite itself would take an empty name as a request for a temporary database and open it
    // without complaint, so the store has to catch this case on its own.
    ExpectOneLine(LogLevel::Error, {"empty", "memory"});
    store->SetInt("volume", 4);
    EXPECT_EQ(store->GetInt("volume"), 4);
}

TEST_F(PrefsStoreTest, AFailedWriteIsLoggedKeptInMemoryAndWrittenBySave) {
    const std::string path = File("prefs.sqlite");
    auto store = PrefsStore::OpenFile(path);
    ASSERT_FALSE(store->InMemory());
    store->SetInt("kept", 1);
    store->SetInt("removed", 2);

    // Another connection holds the write lock longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. In WAL mode
    // others can still read, but no other connection can write until the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetString("名字", "blocked");
    store->DeleteKey("removed");
    // The blocked changes already show in reads, because these are answered from memory and not
    // from the file.
    EXPECT_EQ(store->GetString("名字"), "blocked");
    EXPECT_FALSE(store->HasKey("removed"));
    const std::vector<std::string> errors = Lines(LogLevel::Error);
    // One error for each blocked write, in the order of the calls: the first names the key that
    // was set, the second the key that was deleted.
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("'名字'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'" + path + "'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("'removed'"), std::string::npos) << errors[1];
    EXPECT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    log_.Clear();
    // With the lock gone, Save has to write both missed changes, the deletion included. If it
    // wrote only the values held in memory, the row of "removed" would stay and come back on the
    // next load.
    store->Save();
    ExpectQuietLog();
    store.reset();
    auto reopened = PrefsStore::OpenFile(path);
    ExpectHolds(*reopened, {{"kept", Int(1)}, {"名字", Text("blocked")}});
}

// Runs `body` in a child process that may not write what its owner made
// read-only: under root (which may write any file) the child gives up root
// for the "nobody" user first. The child's complaint comes back as text;
// empty when it had none.
std::string RunWithoutWriteRights(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "no fork";
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string complaint;
        // The group is given up first: once the process is no longer root, it may not change its
        // group any more.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            complaint = "cannot give up root";
        if (complaint.empty())
            complaint = body();
        // The child goes on to leave through _exit, so the fixture and the objects copied by the
        // fork are not torn down in it, and the test folder stays in place for the parent.
        [[maybe_unused]] const ssize_t written =
            ::write(pipeFds[1], complaint.data(), complaint.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string complaint;
    char buffer[512];
    ssize_t got = 0;
    // read returns 0 only when every write end of the pipe is closed. The parent has to close its
    // own copy before this loop, or it would wait forever after the child has ended.
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        complaint.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that crashes sends no text, which would look like success; adding its status makes
    // the answer non-empty.
    if (!WIFEXITED(status))
        complaint += " (the child ended with status " + std::to_string(status) + ")";
    return complaint;
}

TEST_F(PrefsStoreTest, AGoodStoreTheGameMayNotWriteIsReadAndNeverMovedAside) {
    struct Case {
        const char* name;
        fs::perms folderPerms;
        // Such a case needs the log to be read as well: "coins" is not in the main file yet.
        bool leaveLog;  // the last writes are still in the write-ahead log
    };
    const fs::perms rx = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    const std::vector<Case> cases = {
        {"a read-only file in a folder anyone may write", fs::perms::all, false},
        {"a read-only file in a read-only folder", rx, false},
        {"a read-only file whose last writes are in its log, in a folder anyone may write",
         fs::perms::all, true},
    };
    // mkdtemp makes the folder for its owner alone. Read and enter rights for everyone let the
    // child reach the files once it has become another user.
    fs::permissions(folder_, rx | fs::perms::owner_write);  // the other user must reach in
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = File("read-only-" + std::to_string(index++));
        fs::create_directory(folder);
        const std::string path = folder + "/prefs.sqlite";
        {
            auto store = PrefsStore::OpenFile(path);
            store->SetInt("level", 12);
            store->SetString("name", "韩梅梅");
        }
        if (c.leaveLog) {
            // A killed child is what leaves a log behind, since a normal closing would have saved
            // it into the main file.
            const pid_t child = ::fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                auto store = PrefsStore::OpenFile(path);
                store->SetInt("coins", 300);
                ::raise(SIGKILL);
            }
            ::waitpid(child, nullptr, 0);
            ASSERT_TRUE(Exists(path + "-wal"));
            fs::permissions(path + "-wal",
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            // SQLite keeps its index of the log in the -shm file. With that gone, the index has to
            // be built anew before the last write, coins = 300, can be read.
            fs::remove(path + "-shm");
        }
        const Values expected =
            c.leaveLog ? Values{{"coins", Int(300)}, {"level", Int(12)}, {"name", Text("韩梅梅")}}
                       : Values{{"level", Int(12)}, {"name", Text("韩梅梅")}};
        const std::string bytes = ReadFile(path);
        fs::permissions(path,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(folder, c.folderPerms);

        // The body runs in the forked child, on a copy of the parent's memory. Nothing that it
        // changes there reaches the parent, so each finding has to go into the returned text.
        const std::string complaint = RunWithoutWriteRights([&]() -> std::string {
            // The sink of the fixture is only a copy in the child and is lost with it, so the
            // child captures its own log and reports from that.
            CaptureLogSink log;
            Log::AddSink(&log);
            auto store = PrefsStore::OpenFile(path);
            std::string problems;
            if (!store->InMemory())
                problems += "the store says it writes the file; ";
            // The store works in memory only, but it must still hold the values of the file and
            // not start empty.
            if (store->All() != expected)
                problems += "the values are " + ::testing::PrintToString(store->All()) + "; ";
            store->SetInt("level", 13);
            if (store->GetInt("level") != 13)
                problems += "a change is not kept in memory; ";
            // Closed while the sink is still registered, so that anything logged on closing is
            // counted too.
            store.reset();
            Log::RemoveSink(&log);
            int errors = 0;
            for (const LogLine& line : log.Lines()) {
                if (line.level == LogLevel::Warning)
                    problems += "warning: " + line.text + "; ";
                if (line.level != LogLevel::Error)
                    continue;
                ++errors;
                if (line.text.find("'" + path + "'") == std::string::npos ||
                    line.text.find("read-only") == std::string::npos)
                    problems += "the error names no file or reason: " + line.text + "; ";
            }
            // One error in all, for the opening: neither the change made in memory nor the closing
            // may add another.
            if (errors != 1)
                problems += std::to_string(errors) + " error lines; ";
            return problems;
        });
        // Write rights on the folder are needed again before TearDown can remove what is in it.
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(complaint, "");
        EXPECT_FALSE(Exists(path + ".corrupt-1"));
        EXPECT_TRUE(ReadFile(path) == bytes) << "the file changed";
    }
}

TEST_F(PrefsStoreTest, AStoreAnotherProgramHoldsLockedIsLeftWhereItIs) {
    const std::string path = File("prefs.sqlite");
    const std::string bytes = MakeSavedStore(path, 2);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // In WAL mode readers get past a writer, so the other connection first switches the file to a
    // rollback journal, where an exclusive lock shuts readers out as well. The UPDATE leaves every
    // key as it was but makes the transaction a real write.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA journal_mode=DELETE; PRAGMA locking_mode=EXCLUSIVE;"
                           "BEGIN EXCLUSIVE; UPDATE prefs SET key = key;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    auto store = PrefsStore::OpenFile(path);
    EXPECT_TRUE(store->InMemory());
    // A locked file cannot be read, just like a damaged one, but it must be told apart: it gets an
    // error and a store in memory, not a warning and a new name.
    ExpectOneLine(LogLevel::Error, {"'" + path + "'", "locked", "memory"});
    EXPECT_TRUE(Lines(LogLevel::Warning).empty());
    EXPECT_FALSE(Exists(path + ".corrupt-1"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    // With locking_mode=EXCLUSIVE the ROLLBACK alone does not give up the file lock; closing the
    // connection does.
    sqlite3_close(other);
    store.reset();
    auto reopened = PrefsStore::OpenFile(path);
    EXPECT_FALSE(reopened->InMemory());
    // Both rows are still there: the store in memory wrote nothing over the file when it was
    // closed.
    EXPECT_EQ(reopened->All().size(), 2u);
}

TEST_F(PrefsStoreTest, AWriteThatNeverReachedTheFileIsNeverReportedAsWritten) {
    const std::string path = File("prefs.sqlite");
    auto store = PrefsStore::OpenFile(path);
    store->SetInt("kept", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("blocked", 2);
    // Drops the error of the blocked write itself, so that the one error expected below has to
    // come from Save.
    log_.Clear();
    store->Save();
    // Looks at lines of every level, since a message of success need not be a warning or an error.
    for (const LogLine& line : log_.Lines())
        EXPECT_EQ(line.text.find("every change is written"), std::string::npos) << line.text;
    ExpectOneLine(LogLevel::Error, {"'" + path + "'", "not in the file"});
    log_.Clear();
    store.reset();  // the lock is still held: the change is lost, and the log says so
    const std::vector<std::string> errors = Lines(LogLevel::Error);
    // Closing may log more than one error; only the last one has to say that the change is lost.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("lost"), std::string::npos) << errors.back();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// The observer hears of a change only once the file holds it: a write the
// file missed is told when Save() gets it in, and a store in memory tells
// nothing.
TEST_F(PrefsStoreTest, TheCommitObserverHearsOfChangesOnlyOnceTheFileHoldsThem) {
    const std::string path = File("prefs.sqlite");
    auto store = PrefsStore::OpenFile(path);
    std::vector<std::string> heard;
    // A null value tells of a deletion, and an empty key together with it stands for DeleteAll,
    // which is told once and not key by key.
    store->SetCommitObserver([&heard](std::string_view key, const PrefsStore::Value* value) {
        std::string line = key.empty() ? "(all)" : std::string(key);
        if (!value)
            line += " deleted";
        else if (const auto* i = std::get_if<std::int64_t>(value))
            line += "=" + std::to_string(*i);
        else
            line += "=" + std::get<std::string>(*value);
        heard.push_back(line);
    });
    store->SetInt("a", 1);
    store->SetInt("a", 1);  // unchanged: nothing to commit
    store->SetString("b", "x");
    store->DeleteKey("a");
    EXPECT_EQ(heard, (std::vector<std::string>{"a=1", "b=x", "a deleted"}));

    heard.clear();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("late", 3);
    EXPECT_TRUE(heard.empty()) << "the file does not hold it yet";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->Save();
    // Save wrote the change that the file had missed, and only then was it told, once.
    EXPECT_EQ(heard, (std::vector<std::string>{"late=3"}));

    heard.clear();
    store->DeleteAll();
    EXPECT_EQ(heard, (std::vector<std::string>{"(all) deleted"}));

    PrefsStore memory;
    bool told = false;
    memory.SetCommitObserver([&told](std::string_view, const PrefsStore::Value*) { told = true; });
    memory.SetInt("a", 1);
    EXPECT_FALSE(told);
}

TEST_F(PrefsStoreTest, RowsWrittenByOtherProgramsLoadWhenTheyHoldOneValue) {
    const std::string path = File("prefs.sqlite");
    // Two of the five rows hold exactly one usable value. "both" has two, "neither" has none, and
    // "fraction" keeps 2.5 as a real number, because an INTEGER column converts only what it can
    // hold without loss.
    RunSql(path,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY, int_value INTEGER, text_value TEXT);"
           "INSERT INTO prefs VALUES ('big', 1099511627776, NULL);"
           "INSERT INTO prefs VALUES ('name', NULL, 'x');"
           "INSERT INTO prefs VALUES ('both', 1, 'y');"
           "INSERT INTO prefs VALUES ('neither', NULL, NULL);"
           "INSERT INTO prefs VALUES ('fraction', 2.5, NULL);");
    {
        auto store = PrefsStore::OpenFile(path);
        ASSERT_FALSE(store->InMemory());
        // 1099511627776 is 2 to the power of 40: too large for a 32-bit int, but it is loaded and
        // listed in full, and only GetInt turns it down.
        EXPECT_EQ(store->All(), (Values{{"big", Int(1099511627776)}, {"name", Text("x")}}));
        // Too large for an int: answers the default, like a wrong kind.
        EXPECT_EQ(store->GetInt("big", 5), 5);
        ExpectOneLine(LogLevel::Warning, {"'" + path + "'", "ignored 3"});
        EXPECT_FALSE(Exists(path + ".corrupt-1"));
        // The key was ignored on loading, but its row is still in the file, so this write has to
        // replace a row that the store does not list.
        store->SetInt("both", 4);
    }
    log_.Clear();
    auto reopened = PrefsStore::OpenFile(path);
    EXPECT_EQ(reopened->GetInt("both"), 4);
    // Still five rows: ignored ones are not deleted, and "both" was replaced, not added. It now
    // holds one value, so the next warning counts 2 where it counted 3.
    EXPECT_EQ(QueryInt(path, "SELECT count(*) FROM prefs"), 5);
    ExpectOneLine(LogLevel::Warning, {"ignored 2"});
}

TEST_F(PrefsStoreTest, RelativePathsAreFilesEvenWhenTheyLookLikeSqliteNames) {
    const fs::path previous = fs::current_path();
    // Relative names are resolved against the working folder, so the test moves into its own
    // folder and the files land there.
    fs::current_path(folder_);
    for (const std::string name : {"file:prefs.sqlite", ":memory:"}) {
        SCOPED_TRACE(name);
        // The temporary store is destroyed at the end of this statement, which saves it. A name
        // that SQLite took for a database in memory would leave no file, and the 6 would be gone
        // on the second opening.
        PrefsStore::OpenFile(name)->SetInt("volume", 6);
        EXPECT_TRUE(fs::is_regular_file(fs::path(folder_) / name));
        EXPECT_EQ(PrefsStore::OpenFile(name)->GetInt("volume"), 6);
    }
    // The working folder belongs to the whole process, so it is put back before TearDown removes
    // the test folder.
    fs::current_path(previous);
    ExpectQuietLog();
}

// The environment is shared by the whole process, so both variables are saved before each test and
// put back after it.
class PrefsStoreDefaultPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.push_back(
                {name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            SetEnv(name, value);
    }
    // No value removes the variable, while an empty string sets it to empty; the cases need both
    // states.
    static void SetEnv(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PrefsStoreDefaultPathTest, TheDataFolderThenXdgDataHomeThenHomeDecideThePath) {
    struct Case {
        const char* name;
        std::string dataDir;
        std::optional<std::string> xdgDataHome;
        std::optional<std::string> home;
        std::string expected;
    };
    // A given data folder is used as it stands, while the other two sources get a subfolder for
    // the game. An empty XDG_DATA_HOME counts as unset: with HOME at /home/ada, the path goes on
    // through .local/share.
    const std::vector<Case> cases = {
        {"a data folder wins", "/games/kav", "/xdg", "/home/ada", "/games/kav/prefs.sqlite"},
        {"a data folder with a slash", "/games/kav/", std::nullopt, "/home/ada",
         "/games/kav/prefs.sqlite"},
        {"a relative data folder", "saves", std::nullopt, "/home/ada", "saves/prefs.sqlite"},
        {"XDG_DATA_HOME", "", "/xdg", "/home/ada", "/xdg/kav-game/prefs.sqlite"},
        {"an empty XDG_DATA_HOME", "", "", "/home/ada",
         "/home/ada/.local/share/kav-game/prefs.sqlite"},
        {"no XDG_DATA_HOME", "", std::nullopt, "/home/李",
         "/home/李/.local/share/kav-game/prefs.sqlite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set or removed for every case, so nothing carries over from the case
        // before or from the machine that runs the test.
        SetEnv("XDG_DATA_HOME", c.xdgDataHome);
        SetEnv("HOME", c.home);
        EXPECT_EQ(PrefsStore::DefaultPath(c.dataDir), c.expected);
    }
}

TEST(PrefsStoreInMemoryTest, TheInMemoryStoreWorksAndListsKeysInOrder) {
    PrefsStore store;
    EXPECT_TRUE(store.InMemory());
    EXPECT_TRUE(store.Path().empty());
    EXPECT_TRUE(store.All().empty());
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetInt("missing", 9), 9);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("missing"));

    store.SetString("b", "bee");
    store.SetInt("音", 1);
    store.SetInt("a", 2);
    store.SetString("A", "upper");
    store.SetInt("c", 3);
    std::vector<std::string> keys;
    for (const auto& entry : store.All())
        keys.push_back(entry.first);
    // The order is by bytes, not by alphabet or time of writing: "A" is 0x41 and comes before "a"
    // at 0x61, and the UTF-8 bytes of "音" lie above all ASCII letters.
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "a", "b", "c", "音"}));

    store.SetString("a", "now text");
    store.DeleteKey("c");
    // Without a file there is nothing to write, and the values must come through unchanged.
    store.Save();
    ExpectHolds(
        store, {{"A", Text("upper")}, {"a", Text("now text")}, {"b", Text("bee")}, {"音", Int(1)}});
    store.DeleteAll();
    EXPECT_TRUE(store.All().empty());
    EXPECT_TRUE(store.InMemory());
}

}  // namespace
}  // namespace engine
