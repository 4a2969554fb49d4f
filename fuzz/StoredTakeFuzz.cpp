// Feeds arbitrary rows to the store of kept takes, as a damaged or edited
// player's file would hold them: the input's first four lines are the
// name, the date, the stage version and the length, the rest the events
// text, all stored as texts in a row of the "takes" table (so a column may
// hold a value of another kind). Whatever a row holds, listing, finding and
// naming the takes pass it over or read it whole, and nothing crashes.

#include <sqlite3.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzInputFile.h"
#include "music_stage/TakeStore.h"

namespace {

// The store on a file of its own, and a second connection that writes rows
// behind its back as another program could.
class World {
public:
    World() : path_(KAV::Fuzz::FuzzInputFile::Folder() + "/takes.sqlite") {
        store_ = KAV::TakeStore::OpenFile(path_);
        if (!store_ || sqlite3_open(path_.c_str(), &db_) != SQLITE_OK)
            __builtin_trap();
        sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    }

    void Run(std::string_view input) {
        std::string_view fields[5];
        for (int i = 0; i < 4; ++i) {
            const std::size_t end = input.find('\n');
            fields[i] = input.substr(0, end);
            input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        }
        fields[4] = input;
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db_,
                           "INSERT INTO takes (name, recorded_at, version, length, events) "
                           "VALUES (?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        for (int i = 0; i < 5; ++i)
            sqlite3_bind_text(insert, i + 1, fields[i].data(), static_cast<int>(fields[i].size()),
                              SQLITE_TRANSIENT);
        const bool stored = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_finalize(insert);
        if (!stored)
            return;  // NOT NULL refused it, say
        const std::int64_t id = sqlite3_last_insert_rowid(db_);
        for (const KAV::SavedTake& take : store_->List())
            if (!std::isfinite(take.length) || take.length < 0.0)
                __builtin_trap();  // read although it cannot be played
        store_->Find(id);
        store_->NextDefaultName();
        store_->Rename(id, std::string(fields[0]));
        store_->Remove(id);
    }

private:
    std::string path_;
    std::unique_ptr<KAV::TakeStore> store_;
    sqlite3* db_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World* world = new World();
    world->Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
