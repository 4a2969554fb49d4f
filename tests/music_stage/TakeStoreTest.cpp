/*
 * Exercises a store of recorded takes, both in memory and in an SQLite file that it can share with
 * the preferences. Most tests build a sample take with one helper, pass it to Add and use the
 * returned id to find, rename or remove it. The file-backed tests put their database in a
 * temporary folder. That folder object is declared before the stores, so C++ destroys it after
 * them and the database is closed before its directory is deleted. The JSON reader for a take's
 * events is also called directly, with text it must refuse.
 */
#include "music_stage/TakeStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "engine/prefs/PrefsStore.h"
#include "engine/testing/TestEngine.h"

namespace KAV {
namespace {

using EventType = AudioRecordManager::EventType;

// A folder of its own under the system's temporary one, gone afterwards.
class Folder {
public:
    Folder() {
        // mkdtemp overwrites the X's in the buffer it is given, so the pattern has to be a
        // writable string, and the real path is known only after the call succeeds.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kav-takes-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~Folder() {
        // The error_code form reports a failed removal through ec instead of throwing, since an
        // exception leaving a destructor would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// An empty name makes Add choose the next numbered default. The two events differ only in time and
// type, and 0.25 and 1.5 both lie within the default length of 2.5 seconds.
SavedTake Take(const std::string& name = "", double length = 2.5) {
    SavedTake take;
    take.name = name;
    take.recordedAt = "2026-12-25 17:30:00";
    take.version = 1;
    take.length = length;
    AudioRecordManager::AudioEvent placed;
    placed.playTime = 0.25f;
    placed.characterId = "P1";
    placed.musicBoxId = "3";
    placed.eventType = EventType::PlaceMusicBox;
    placed.clipIndex = 1;
    AudioRecordManager::AudioEvent muted = placed;
    muted.playTime = 1.5f;
    muted.eventType = EventType::Mute;
    take.events = {placed, muted};
    return take;
}

TEST(TakeStoreTest, KeptTakesSurviveARestartWithEveryField) {
    Folder folder;
    const std::string file = folder.File("prefs.sqlite");
    std::int64_t id = 0;
    {
        // This block ends the life of the first store and preferences, store first. What is read
        // further down must therefore come from the file and not from objects still in memory.
        auto prefs = engine::PrefsStore::OpenFile(file);
        prefs->SetInt("Coins", 7);
        auto store = TakeStore::Open(*prefs);
        ASSERT_NE(store, nullptr);
        // A failed Add becomes 0, which the next check rejects, as ids are expected to be
        // positive.
        id = store->Add(Take()).value_or(0);
        ASSERT_GT(id, 0);
    }
    auto prefs = engine::PrefsStore::OpenFile(file);
    EXPECT_EQ(prefs->GetInt("Coins"), 7) << "the preferences share the file";
    auto store = TakeStore::Open(*prefs);
    const std::optional<SavedTake> back = store->Find(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "录音 1");
    EXPECT_EQ(back->recordedAt, "2026-12-25 17:30:00");
    EXPECT_EQ(back->version, 1);
    EXPECT_DOUBLE_EQ(back->length, 2.5);
    ASSERT_EQ(back->events.size(), 2u);
    EXPECT_FLOAT_EQ(back->events[0].playTime, 0.25f);
    EXPECT_EQ(back->events[0].characterId, "P1");
    EXPECT_EQ(back->events[0].musicBoxId, "3");
    EXPECT_EQ(back->events[0].eventType, EventType::PlaceMusicBox);
    EXPECT_EQ(back->events[0].clipIndex, 1);
    EXPECT_EQ(back->events[1].eventType, EventType::Mute);
}

TEST(TakeStoreTest, TakesAreListedNewestFirstAndNamedOneUpFromTheHighestNumber) {
    auto store = TakeStore::InMemory();
    const auto first = store->Add(Take());
    store->Add(Take());
    store->Add(Take("Sunday jam"));
    // The two unnamed takes got numbers 1 and 2, and "Sunday jam" carries no number, so the next
    // is 3 although three takes already exist.
    EXPECT_EQ(store->NextDefaultName(), "录音 3");
    store->Remove(*first);
    EXPECT_EQ(store->NextDefaultName(), "录音 3") << "numbers are not reused while a higher one is";
    std::vector<std::string> names;
    for (const SavedTake& take : store->List())
        names.push_back(take.name);
    // All three takes have the same recordedAt, so this order cannot come from that time alone.
    EXPECT_EQ(names, (std::vector<std::string>{"Sunday jam", "录音 2"}));
}

TEST(TakeStoreTest, RenameAndDeleteChangeOneTakeAndSayWhetherTheyFoundIt) {
    auto store = TakeStore::InMemory();
    const std::int64_t a = *store->Add(Take());
    const std::int64_t b = *store->Add(Take());
    EXPECT_TRUE(store->Rename(a, "  夜晚的鼓  "));
    EXPECT_EQ(store->Find(a)->name, "夜晚的鼓") << "blanks around it go";
    EXPECT_FALSE(store->Rename(a, "   ")) << "a blank name is refused";
    // An id that matches no take gives the same false as a blank name, so callers cannot tell the
    // two apart by the result.
    EXPECT_FALSE(store->Rename(999, "x"));
    EXPECT_TRUE(store->Remove(b));
    EXPECT_FALSE(store->Remove(b));
    EXPECT_FALSE(store->Find(b));
    ASSERT_EQ(store->List().size(), 1u);
    // Names are cut to 40 characters, never inside one.
    std::string longName;
    for (int i = 0; i < 50; ++i)
        longName += "鼓";
    EXPECT_TRUE(store->Rename(a, longName));
    // This character takes three bytes in UTF-8. The 50 characters are 150 bytes, and cutting to
    // 40 whole ones leaves 120.
    EXPECT_EQ(store->Find(a)->name.size(), 40u * 3u);
}

TEST(TakeStoreTest, NamesWithQuotesAndSqlAreStoredAsText) {
    auto store = TakeStore::InMemory();
    // Pasted into a statement unescaped, this name would close the string and drop the table.
    // Getting it back unchanged, with one take still listed, shows neither happened.
    const std::string name = "x'); DROP TABLE takes; --";
    const std::int64_t id = *store->Add(Take(name));
    EXPECT_EQ(store->Find(id)->name, name);
    EXPECT_EQ(store->List().size(), 1u);
}

TEST(TakeStoreTest, ATakeWhoseEventsCannotBeReadIsPassedOverWithAWarning) {
    Folder folder;
    const std::string file = folder.File("prefs.sqlite");
    engine::TestEngine t;  // catches the log
    auto store = TakeStore::OpenFile(file);
    store->Add(Take("good"));
    const std::int64_t bad = *store->Add(Take("bad"));
    sqlite3* db = nullptr;
    // A second connection changes the row while the store is still open, because Add takes a
    // SavedTake and offers no way to write broken event text.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The new text is valid JSON, but its playTime is a word, so the failure comes from reading
    // the event and not from parsing.
    const std::string sql =
        "UPDATE takes SET events = '[{\"playTime\": \"soon\"}]' WHERE id = " + std::to_string(bad);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    const std::vector<SavedTake> takes = store->List();
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].name, "good");
    EXPECT_TRUE(t.Log().Contains("cannot be read and is passed over"));
}

TEST(TakeStoreTest, EventTextThatIsNotAListOfEventsIsRefused) {
    // The cases go from text that is no JSON, through a wrong outer type, a wrong element and
    // missing keys, to bad values. The last time, 1e300, fits a double but is far beyond the range
    // of a float.
    for (const char* text :
         {"", "{}", "[1]", "[{\"playTime\": 1}]",
          "[{\"playTime\": 1, \"eventType\": 9, \"characterId\": \"P1\", \"musicBoxId\": \"1\"}]",
          "[{\"playTime\": -1, \"eventType\": 0, \"characterId\": \"P1\", \"musicBoxId\": "
          "\"1\"}]",
          "[{\"playTime\": 1e300, \"eventType\": 0, \"characterId\": \"P1\", \"musicBoxId\": "
          "\"1\"}]"}) {
        // A fresh string for each case means that a message found afterwards was written by this
        // very call.
        std::string error;
        EXPECT_FALSE(TakeStore::EventsFromJson(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(TakeStoreTest, WithoutAFileTheTakesLiveInMemory) {
    // These preferences were made without a file, and Open must still return a working store.
    engine::PrefsStore memory;
    auto store = TakeStore::Open(memory);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->Add(Take()));
    EXPECT_EQ(store->List().size(), 1u);
}

}  // namespace
}  // namespace KAV
