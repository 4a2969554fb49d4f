// A write to the store while another program holds the file's write lock:
// the write waits (at most the store's short busy timeout) inside the frame,
// then is kept in memory for Save() to try again.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace {

void BM_PrefsWriteWhileLocked(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kav-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = pattern + "/prefs.sqlite";
    {
        auto store = engine::PrefsStore::OpenFile(path);
        store->SetInt("coins", 1);
        sqlite3* other = nullptr;
        sqlite3_open(path.c_str(), &other);
        sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        int value = 0;
        for (auto _ : state)
            store->SetInt("coins", ++value);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}
BENCHMARK(BM_PrefsWriteWhileLocked)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
