// Progress outlives a killed game: the real binary is killed with SIGKILL at
// random moments while it writes progress, and started again, round after
// round. Each start must open the store as it was (no file moved aside, no
// error) and find every write the killed game had logged as written (the
// script's `prefs trace` logs a change once the file holds it), and every
// take it had logged as kept.
//
// A round plays what a player does from the first screen on: consent on the
// notice page and the privacy window (or on the self-contained notice screen
// of a build without the entry object), stamina paid by a rewarded video and
// spent on a mode button, the stage version it picks, a take kept on the
// stage, a won collect run's coins, and all the while the reporter's play
// time and counters of a buy user (kav-dev-services says so).
//
// The test command runs a few dozen kills; KAV_KILL_TEST_KILLS=1000 runs a
// thousand by hand, KAV_KILL_TEST_SEED=N replays the moments of a failed run
// (docs/reliability.md).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "DevServicesProcess.h"
#include "GameRun.h"

namespace KAV::E2E {
namespace {

constexpr const char* kModes =
    "\"UIManager/CanvasUI/Main_UI/Select_UI/Scroll View/Viewport/Content/";
constexpr const char* kMenu = "UIManager/CanvasUI/Main_UI";
constexpr int kDefaultKills = 24;
// The score target of the test's collect run: the first two coins ahead of
// the start pad meet it, so a few seconds of walking win the run.
constexpr int kRunTarget = 250;

int EnvNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    return std::atoi(text);
}

// How the game starts, and where it keeps the player's consent.
enum class FirstScene {
    // The shipped first scene: the notice page, and the privacy window over
    // it while "PrivacyWnd" is not yet 1 (the store is cleared then).
    Entry,
    // A build's first scene without the entry object: the self-contained
    // notice screen, which asks while "murla" is not yet 1 (and clears the
    // store then).
    SelfContained,
};

const char* ConsentKey(FirstScene scene) {
    return scene == FirstScene::Entry ? "PrivacyWnd" : "murla";
}

// The script of one round. The store as the game opened it comes first
// (`prefs dump`), then every committed change is logged (`prefs trace`).
// The game's own progress writes happen along the journey; between them,
// and all through every wait, the script writes counters of its own, so
// that a kill at any moment lands amid writes.
class ProgressScript {
public:
    ProgressScript(int round, FirstScene scene, bool withdrawConsent)
        : round_(round), scene_(scene), withdraw_(withdrawConsent) {}

    std::string Text() {
        out_ << "prefs dump\nprefs trace\n";
        Write();
        Consent();
        Wait(1.0);
        // Every other round plays the collect run first, so that the kills
        // land after the take and after the coins alike.
        const bool stageFirst = round_ % 2 == 0;
        if (stageFirst)
            ToTheStage();
        else
            CollectRun();
        // A player whose consent is gone (a cancelled account, say): the
        // next start must ask again, and clear the store first.
        if (withdraw_)
            out_ << "prefs set " << ConsentKey(scene_) << " int 0\n";
        if (stageFirst)
            CollectRun();
        else
            ToTheStage();
        out_ << "quit\n";
        return out_.str();
    }

    // The value of the script's counter that the round writes first.
    static long long FirstCounter(int round) { return Counter(round, 1); }

private:
    static long long Counter(int round, int step) { return round * 100000LL + step; }

    // Agrees where the game asks; a player who consented before is not
    // asked, and the `try` goes on.
    void Consent() {
        if (scene_ == FirstScene::Entry) {
            out_ << "frames 2\ntry click PrivacyWnd/Panel/Card/ysok\nframes 1\n";
            // The channel start chain (the desktop layer answers each link),
            // then the menu 3 s after its last answer.
            Wait(4.5);
        } else {
            // The notice shows for 3 s, then the privacy page or the menu.
            out_ << "frames 2\n";
            Wait(3.2);
            out_ << "try click StartAllCanvas/Panel/YS/ysok\nframes 1\n";
            Wait(1.0);
        }
        out_ << "expect-active " << kMenu << " true\n";
    }

    void ToTheStage() {
        if (scene_ == FirstScene::Entry) {
            // No stamina: the mode button offers a video, which the desktop
            // platform layer plays to its end, and the reward pays for the
            // way to the stage.
            out_ << "prefs set CurrentPower int 0\n";
            out_ << "click " << kModes << "Btn_Mode3\"\nframes 2\n";
            out_ << "expect-active HUDParent/HUDWnd true\n";
            out_ << "click HUDParent/HUDWnd/ConfirmBtn\nframes 2\n";
            out_ << "expect-sent 205\nplatform-answer 205 1\nframes 2\n";
            Wait(0.6);
        } else {
            // Without the entry object there is no channel to play a video:
            // the stamina is the player's own.
            out_ << "prefs set CurrentPower int 1\n";
        }
        out_ << "click " << kModes << "Btn_Mode3\"\nframes 1\n";
        Wait(2.6);
        out_ << "expect-active StageCanvas true\n";
        out_ << "click StageCanvas/RecordPanel/StartRecordBtn\n";
        Wait(3.3);
        out_ << "drag StageCanvas/MusicBoxes/Box1 to 260,570\n";
        Wait(0.6);
        out_ << "click StageCanvas/StopRecordBtn\nframes 2\n";
        out_ << "click StageCanvas/ResultPanel/KeepBtn\nframes 1\n";
        Wait(0.3);
        out_ << "click MenuCanvas/BackToMenu\nframes 1\n";
        Wait(2.6);
        out_ << "expect-active " << kMenu << " true\n";
    }

    // Ahead from the start pad into the first two coins: the run is won and
    // the end screen pays its bonus.
    void CollectRun() {
        out_ << "click " << kModes << "Btn_Mode1\"\n";
        Wait(2.2);
        out_ << "expect-active UIManager/CanvasUI/Game_UI true\n";
        out_ << "key W down\n";
        Wait(3.8);
        out_ << "key W up\n";
        Wait(0.3);
        out_ << "expect-active UIManager/CanvasUI/End_UI/Panel/Win true\n";
        out_ << "click UIManager/CanvasUI/End_UI/Panel/ReturnToMainButton\n";
        Wait(2.2);
        out_ << "expect-active " << kMenu << " true\n";
    }

    // A wait in small steps, a write after each.
    void Wait(double seconds) {
        for (double waited = 0.0; waited + 1e-9 < seconds; waited += 0.1) {
            out_ << "wait 0.1\n";
            Write();
        }
    }
    void Write() {
        ++step_;
        out_ << "prefs set kill.counter int " << Counter(round_, step_) << "\n";
        if (step_ % 3 == 0)
            out_ << "prefs set kill.note text \"round " << round_ << " step " << step_ << "\"\n";
    }

    int round_;
    FirstScene scene_;
    bool withdraw_;
    int step_ = 0;
    std::ostringstream out_;
};

using Store = std::map<std::string, std::string>;  // key -> value as logged

// One committed change: a key's new value, its deletion (no value), or the
// whole store cleared (no key).
struct Change {
    std::string key;
    std::optional<std::string> value;
};

// What one run of the script logged, from complete lines only: a line the
// kill cut short was never logged.
struct RunLog {
    Store dump;  // the store as the game opened it
    std::vector<Change> changes;
    std::vector<long long> keptTakes;
    bool cleared = false;  // the whole store was cleared
    // The dump is whole once a change follows it (the script writes right
    // after `prefs trace`); an empty store dumps no line at all.
    bool Dumped() const { return !changes.empty(); }
};

RunLog Read(const std::string& out) {
    RunLog log;
    std::size_t start = 0;
    for (std::size_t end = out.find('\n'); end != std::string::npos;
         start = end + 1, end = out.find('\n', start)) {
        const std::string line = out.substr(start, end - start);
        static const std::string kWritten = "prefs written ";
        static const std::string kDeleted = "prefs deleted ";
        static const std::string kKept = "[保存录音] ";
        if (line == "prefs deleted all") {
            log.changes.push_back({});
            log.cleared = true;
        } else if (line.starts_with(kWritten)) {
            const std::size_t eq = line.find(" = ", kWritten.size());
            if (eq != std::string::npos)
                log.changes.push_back(
                    {line.substr(kWritten.size(), eq - kWritten.size()), line.substr(eq + 3)});
        } else if (line.starts_with(kDeleted)) {
            log.changes.push_back({line.substr(kDeleted.size()), std::nullopt});
        } else if (line.starts_with(kKept)) {
            const std::size_t id = line.rfind("编号: ");
            if (id != std::string::npos)
                log.keptTakes.push_back(
                    std::atoll(line.c_str() + id + std::string("编号: ").size()));
        } else if (line.starts_with("prefs ") && log.changes.empty()) {
            const std::size_t eq = line.find(" = ");
            if (eq != std::string::npos)
                log.dump[line.substr(6, eq - 6)] = line.substr(eq + 3);
        }
    }
    return log;
}

// The store as a run left it by its own log: what it opened, with every
// logged change applied in order.
Store LoggedEnd(const RunLog& run) {
    Store store = run.dump;
    for (const Change& change : run.changes) {
        if (change.key.empty())
            store.clear();
        else if (change.value)
            store[change.key] = *change.value;
        else
            store.erase(change.key);
    }
    return store;
}

bool Consented(const Store& store, FirstScene scene) {
    const auto found = store.find(ConsentKey(scene));
    return found != store.end() && std::atoi(found->second.c_str()) >= 1;
}

// Whether `found` can be the next value the game writes under `key` after
// `logged`: the counters of the script and of the game only go up, and by
// known steps; any other key may take any new value.
bool CanBeNext(const std::string& key, const std::string& logged, const std::string& found) {
    const long long was = std::atoll(logged.c_str());
    const long long now = std::atoll(found.c_str());
    if (key == "kill.counter" || key == "game_time")
        return now == was + 1;
    if (key == "Coins")
        return now == was + 1000;  // a won run's bonus, the only coins this journey earns
    if (key == "kill.note") {
        const auto step = [](const std::string& note) {
            const std::size_t at = note.rfind("step ");
            return at == std::string::npos ? -1 : std::atoi(note.c_str() + at + 5);
        };
        return step(found) > step(logged);
    }
    if (key == "behavior_data") {
        // Logged as a quoted text; the four counters never go down.
        const auto counters = [](const std::string& text) {
            return nlohmann::json::parse(text.size() >= 2 ? text.substr(1, text.size() - 2) : text,
                                         nullptr, false);
        };
        const nlohmann::json before = counters(logged);
        const nlohmann::json after = counters(found);
        if (!before.is_object() || !after.is_object())
            return false;
        for (const char* name : {"level_num", "video_num", "screen_num", "click_num"})
            if (after.value(name, -1) < before.value(name, 0))
                return false;
        return true;
    }
    return true;
}

// The faults of a restart. The game writes on one thread and logs each
// change once it is committed, so when it is killed at most one committed
// change has no line yet: the one right after the last line. The store the
// next start opens must therefore be the killed run's logged end, but for
// one key, which may read as the value that key can take next; or, when
// the killed run started without consent and was killed before its first
// frame had logged the clearing of the store, it may be empty. A logged key
// that is missing is lost: the game deletes no single key.
//
// Starts killed before they logged anything in between (`silentFirsts`:
// the first counter each of their scripts writes) may each have committed
// that one write.
std::vector<std::string> LostWrites(const RunLog& killed, const RunLog& next, FirstScene scene,
                                    const std::set<long long>& silentFirsts) {
    Store logged = LoggedEnd(killed);
    Store found = next.dump;
    // Such a write replaced the counter the killed run logged last.
    if (const auto counter = found.find("kill.counter");
        counter != found.end() && silentFirsts.count(std::atoll(counter->second.c_str()))) {
        found.erase(counter);
        logged.erase("kill.counter");
    }
    if (found == logged)
        return {};
    // Before the clearing only the script's first counter and the entry
    // screen's "IsAgree" are written.
    if (found.empty() && !killed.cleared && !Consented(killed.dump, scene) &&
        killed.changes.size() <= 2)
        return {};
    std::set<std::string> keys;
    for (const auto& [key, value] : logged)
        keys.insert(key);
    for (const auto& [key, value] : found)
        keys.insert(key);
    std::vector<std::string> lost;
    std::vector<std::string> mismatched;
    for (const std::string& key : keys) {
        const auto was = logged.find(key);
        const auto now = found.find(key);
        const bool hadIt = was != logged.end();
        const bool hasIt = now != found.end();
        if (hadIt && hasIt && was->second == now->second)
            continue;
        const std::string what = key + ": logged " + (hadIt ? was->second : "nothing") +
                                 ", found " + (hasIt ? now->second : "nothing");
        if (!hasIt || (hadIt && !CanBeNext(key, was->second, now->second)))
            lost.push_back(what);
        else
            mismatched.push_back(what);
    }
    if (mismatched.size() > 1)
        lost.insert(lost.end(), mismatched.begin(), mismatched.end());
    return lost;
}

// The complaints of a start that say the store did not open as it was.
std::vector<std::string> StoreComplaints(const GameRun& run) {
    std::vector<std::string> found;
    for (const std::string& line : Complaints(run))
        if (line.find("prefs") != std::string::npos ||
            line.find("Preferences") != std::string::npos ||
            line.find("preference") != std::string::npos || line.find("录音") != std::string::npos)
            found.push_back(line);
    return found;
}

// The ids of the kept takes, read from the file as the game left it, and
// the answer of SQLite's integrity check.
std::set<long long> StoredTakes(const std::filesystem::path& file, std::string& integrity) {
    std::set<long long> ids;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        integrity = "cannot open";
        sqlite3_close(db);
        return ids;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    if (sqlite3_prepare_v2(db, "SELECT id FROM takes", -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ids.insert(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ids;
}

// The shipped assets with the test's score target for the collect run.
std::string AssetsWithRunTarget(const std::filesystem::path& folder) {
    const std::filesystem::path assets = folder / "assets";
    std::filesystem::copy(KAV_TEST_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    const std::filesystem::path scene = assets / "Scenes" / "CollectRun.json";
    nlohmann::json doc = nlohmann::json::parse(ReadWhole(scene));
    for (auto& object : doc["objects"])
        if (object.contains("components"))
            for (auto& component : object["components"])
                if (component.value("type", "") == "ParameterManager")
                    component["fields"]["scoreTarget"] = kRunTarget;
    std::ofstream(scene) << doc.dump(2);
    return assets.string();
}

nlohmann::json Rect(std::array<float, 2> anchor, std::array<float, 2> position,
                    std::array<float, 2> size) {
    return {{"type", "UIRect"},
            {"fields",
             {{"anchorMin", anchor},
              {"anchorMax", anchor},
              {"pivot", {0.5, 0.5}},
              {"anchoredPosition", position},
              {"sizeDelta", size}}}};
}

nlohmann::json FullRect() {
    nlohmann::json rect = Rect({0, 0}, {0, 0}, {0, 0});
    rect["fields"]["anchorMax"] = {1, 1};
    return rect;
}

// A first scene without the entry object: the self-contained notice screen
// with its notice page ("advise") and its privacy page ("YS") with the agree
// button, which loads the menu.
std::string WriteSelfContainedScene(const std::filesystem::path& folder) {
    const nlohmann::json agree = {{"name", "ysok"},
                                  {"components",
                                   {Rect({0.5, 0.5}, {0, -200}, {400, 120}),
                                    {{"type", "Image"}, {"fields", {{"color", "#3080F0FF"}}}},
                                    {{"type", "Button"}}}}};
    const nlohmann::json screen = {
        {"name", "StartAllCanvas"},
        {"components",
         {{{"type", "Canvas"}, {"fields", {{"sortOrder", 60}}}},
          {{"type", "StartAll"},
           {"fields", {{"InAdvise", true}, {"StartAllPanel", "StartAllCanvas/Panel"}}}}}},
        {"children",
         {{{"name", "Panel"},
           {"components", {FullRect(), {{"type", "Image"}, {"fields", {{"color", "#0B1020CC"}}}}}},
           {"children",
            {{{"name", "advise"}, {"components", {FullRect()}}},
             {{"name", "YS"}, {"components", {FullRect()}}, {"children", {agree}}}}}}}}};
    const std::string path = (folder / "SelfContained.json").string();
    std::ofstream(path) << nlohmann::json{{"objects", {screen}}}.dump(2);
    return path;
}

// One player's store, started with one kind of first scene, round after
// round.
struct Player {
    explicit Player(FirstScene scene) : scene(scene) {}

    FirstScene scene;
    GameFolder folder;
    std::vector<std::string> start;  // the arguments that pick the first scene
    RunLog previous;
    std::vector<long long> keptTakes;
    // The first counters of the starts killed since `previous` before they
    // logged a change.
    std::set<long long> silentFirsts;
    // How long a round lasts from its spawn to its end: the moments the kills
    // are drawn from. Round 0 measures it, and every round that ends before
    // its kill measures it again (a busy machine may have slowed round 0).
    double roundSeconds = 0.0;
    int round = 0;               // the rounds this player has played
    long long firstCounter = 0;  // the first counter the latest round's script writes
};

// The restart check itself, on logs written by hand: a killed run that
// opened {Coins 1000, PrivacyWnd 1} and logged three changes.
TEST(KillTest, TheRestartCheckTellsTheOneUnloggedWriteFromALostOne) {
    const std::string killedLog =
        "prefs Coins = 1000\n"
        "prefs PrivacyWnd = 1\n"
        "prefs written kill.counter = 700001\n"
        "prefs written game_time = 41\n"
        "prefs written Coins = 2000\n";
    const RunLog killed = Read(killedLog);
    const Store end = {
        {"Coins", "2000"}, {"PrivacyWnd", "1"}, {"kill.counter", "700001"}, {"game_time", "41"}};
    ASSERT_EQ(LoggedEnd(killed), end);
    struct Case {
        const char* what;
        Store found;
        std::set<long long> silentFirsts;
        bool lost;
    };
    auto with = [&end](std::map<std::string, std::optional<std::string>> changes) {
        Store store = end;
        for (const auto& [key, value] : changes)
            if (value)
                store[key] = *value;
            else
                store.erase(key);
        return store;
    };
    const std::vector<Case> cases = {
        {"the logged end", end, {}, false},
        {"the counter's next step, unlogged", with({{"kill.counter", "700002"}}), {}, false},
        {"the play time's next second, unlogged", with({{"game_time", "42"}}), {}, false},
        {"a key the run had not written yet", with({{"SelectedVersion", "1"}}), {}, false},
        {"the counter two steps on", with({{"kill.counter", "700003"}}), {}, true},
        {"the coins as before the logged win", with({{"Coins", "1000"}}), {}, true},
        {"the play time gone back", with({{"game_time", "40"}}), {}, true},
        {"two keys off", with({{"kill.counter", "700002"}, {"SelectedVersion", "1"}}), {}, true},
        {"a logged key missing", with({{"game_time", std::nullopt}}), {}, true},
        {"an empty store, though consent was there", {}, {}, true},
        {"the first counter of a start killed silently",
         with({{"kill.counter", "800001"}}),
         {800001},
         false},
        {"that, and the next second",
         with({{"kill.counter", "800001"}, {"game_time", "42"}}),
         {800001},
         false},
    };
    for (const Case& c : cases) {
        RunLog next;
        next.dump = c.found;
        EXPECT_EQ(!LostWrites(killed, next, FirstScene::Entry, c.silentFirsts).empty(), c.lost)
            << c.what;
    }

    // A first start without consent, killed after clearing the store and
    // before logging it, leaves it empty; once the clearing is logged, or
    // after more than the writes that come before it, nothing may be lost.
    const RunLog unconsented = Read("prefs Coins = 3000\nprefs written kill.counter = 1\n");
    EXPECT_TRUE(LostWrites(unconsented, {}, FirstScene::Entry, {}).empty());
    const RunLog later = Read(
        "prefs Coins = 3000\nprefs written kill.counter = 1\nprefs written IsAgree = 1\n"
        "prefs written kill.counter = 2\n");
    EXPECT_FALSE(LostWrites(later, {}, FirstScene::Entry, {}).empty());
    const RunLog agreed = Read(
        "prefs Coins = 3000\nprefs written kill.counter = 1\nprefs deleted all\n"
        "prefs written PrivacyWnd = 1\n");
    EXPECT_FALSE(LostWrites(agreed, {}, FirstScene::Entry, {}).empty());
    RunLog found;
    found.dump = {{"PrivacyWnd", "1"}};
    EXPECT_TRUE(LostWrites(agreed, found, FirstScene::Entry, {}).empty());
}

TEST(KillTest, NothingLoggedAsWrittenIsLostWhenTheGameIsKilledAtRandomMoments) {
    const int kills = EnvNumber("KAV_KILL_TEST_KILLS", kDefaultKills);
    const unsigned seed =
        static_cast<unsigned>(EnvNumber("KAV_KILL_TEST_SEED", std::random_device{}()));
    std::mt19937 random(seed);
    SCOPED_TRACE("KAV_KILL_TEST_SEED=" + std::to_string(seed));

    const auto started = std::chrono::steady_clock::now();
    DevServicesProcess services({"--buy-user", "true"});
    ASSERT_FALSE(services.Address().empty()) << "kav-dev-services did not start";
    Player entry(FirstScene::Entry);
    Player selfContained(FirstScene::SelfContained);
    ASSERT_TRUE(entry.folder.Ok() && selfContained.folder.Ok());
    const std::string assets = AssetsWithRunTarget(entry.folder.WorkDir());
    selfContained.start = {"--scene-file", WriteSelfContainedScene(selfContained.folder.WorkDir())};

    int round = 0;  // over both players: it numbers the scripts' counters
    auto startRound = [&](Player& player) {
        const int own = player.round++;
        player.firstCounter = ProgressScript::FirstCounter(round);
        const std::filesystem::path script =
            player.folder.WorkDir() / ("round-" + std::to_string(own % 2) + ".txt");
        // Every third round withdraws consent halfway.
        std::ofstream(script) << ProgressScript(round, player.scene, round % 3 == 2).Text();
        ++round;
        // Output files of their own: a fresh game's file may not be made yet
        // when the test first looks at it, and must not show an older round.
        const std::string name = "round-" + std::to_string(own);
        std::error_code ignored;
        for (const char* stream : {"-stdout.txt", "-stderr.txt"})
            std::filesystem::remove(player.folder.WorkDir().parent_path() /
                                        ("round-" + std::to_string(own - 1) + stream),
                                    ignored);
        std::vector<std::string> arguments{
            "--headless",   "--assets",         assets,     "--clock",      "2026-12-25 10:00:00",
            "--report-url", services.Address(), "--script", script.string()};
        arguments.insert(arguments.end(), player.start.begin(), player.start.end());
        return player.folder.Start(arguments, {}, name);
    };

    // Round 0 of each player runs to its end: the script works, every kind
    // of progress is written, and how long it lasts bounds the moments the
    // kills are drawn from.
    for (Player* player : {&entry, &selfContained}) {
        const auto spawned = std::chrono::steady_clock::now();
        auto game = startRound(*player);
        const GameRun run = game->Wait(120.0);
        player->roundSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - spawned).count();
        ASSERT_EQ(run.exitCode, 0) << run.Both();
        player->previous = Read(run.out);
        player->keptTakes = player->previous.keptTakes;
        ASSERT_EQ(player->keptTakes.size(), 1u) << run.Both();
        const Store end = LoggedEnd(player->previous);
        // A first start: the store is cleared, then consent recorded.
        EXPECT_TRUE(player->previous.cleared) << run.Both();
        EXPECT_TRUE(Consented(end, player->scene)) << run.Both();
        std::vector<std::string> keys{"SelectedVersion", "CurrentPower", "Coins",
                                      "game_time",       "is_active",    "ismailiang",
                                      "behavior_data",   "user_uuid"};
        for (const std::string& key : keys)
            EXPECT_TRUE(end.count(key)) << key << "\n" << run.Both();
        EXPECT_EQ(end.count("Coins") ? end.at("Coins") : "", "1000") << run.Both();
    }

    int killed = 0;
    int killedStarting = 0;  // before the start had logged a write
    // Of the rounds killed after their start-up: how many had logged each
    // kind of progress (a cleared store under "(cleared)").
    std::map<std::string, int> killedAfter;
    const std::vector<std::string> watched = {
        "PrivacyWnd", "IsAgree",   "murla",      "CurrentPower", "SelectedVersion", "Coins",
        "game_time",  "is_active", "ismailiang", "user_uuid",    "behavior_data"};
    int restarts = 0;
    int finished = 0;
    int failures = 0;
    auto check = [&](Player& player, const RunLog& next, const GameRun& run, int at) {
        ++restarts;
        const std::vector<std::string> complaints = StoreComplaints(run);
        const std::vector<std::string> lost =
            LostWrites(player.previous, next, player.scene, player.silentFirsts);
        // A player who consented keeps everything: the start may not clear.
        const bool wiped = next.cleared && Consented(next.dump, player.scene);
        if (next.Dumped() && complaints.empty() && lost.empty() && !wiped)
            return;
        ++failures;
        ADD_FAILURE() << "round " << at << " (" << ConsentKey(player.scene)
                      << "): " << (next.Dumped() ? "" : "the store was not read; ")
                      << (lost.empty() ? "" : "lost " + lost.front() + "; ")
                      << (wiped ? "the store of a player who consented was cleared; " : "")
                      << (complaints.empty() ? "" : complaints.front()) << "\n"
                      << run.Both();
    };
    // Most rounds start from the shipped first scene; every fourth from the
    // self-contained notice screen, in a store of its own (each build keeps
    // consent under its own key, and clears the store while it is missing).
    for (int draw = 1; killed < kills && draw <= 2 * kills + 1; ++draw) {
        Player& player = draw % 4 == 3 ? selfContained : entry;
        const int at = round;
        // From the spawn on: a kill may land while the game opens the store
        // the killed game before left, or anywhere in its writing.
        const auto spawned = std::chrono::steady_clock::now();
        auto game = startRound(player);
        std::uniform_real_distribution<double> moment(0.0, player.roundSeconds);
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        kill(game->Pid(), SIGKILL);
        const GameRun run = game->Wait(30.0);
        if (run.exitCode == 0)
            player.roundSeconds = std::min(
                player.roundSeconds,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - spawned).count());
        const RunLog log = Read(run.out);
        killed += run.exitCode == -SIGKILL ? 1 : 0;
        finished += run.exitCode == 0 ? 1 : 0;
        if (run.exitCode != -SIGKILL && run.exitCode != 0) {
            ++failures;
            ADD_FAILURE() << "round " << at << " ended with " << run.exitCode << "\n" << run.Both();
        }
        if (!log.Dumped() && run.exitCode == -SIGKILL) {
            // Killed in its start-up: its dump may be cut short and it
            // claims no write, but its store had to open without a word.
            ++killedStarting;
            ++restarts;
            if (const std::vector<std::string> complaints = StoreComplaints(run);
                !complaints.empty()) {
                ++failures;
                ADD_FAILURE() << "round " << at << ": " << complaints.front() << "\n" << run.Both();
            }
            player.silentFirsts.insert(player.firstCounter);
            continue;
        }
        check(player, log, run, at);
        if (run.exitCode == -SIGKILL) {
            for (const std::string& key : watched)
                if (std::any_of(log.changes.begin(), log.changes.end(),
                                [&key](const Change& c) { return c.key == key; }))
                    ++killedAfter[key];
            killedAfter["(cleared)"] += log.cleared ? 1 : 0;
            killedAfter["(take kept)"] += log.keptTakes.empty() ? 0 : 1;
        }
        player.keptTakes.insert(player.keptTakes.end(), log.keptTakes.begin(), log.keptTakes.end());
        player.previous = log;
        player.silentFirsts.clear();
    }

    std::size_t takes = 0;
    for (Player* player : {&entry, &selfContained}) {
        // The last restart only reads (the script quits before the first
        // frame) and writes one mark after its dump.
        const std::filesystem::path last = player->folder.WorkDir() / "last.txt";
        std::ofstream(last) << "prefs dump\nprefs trace\nprefs set kill.done int 1\nquit\n";
        std::vector<std::string> arguments{
            "--headless",          "--assets", assets,       "--clock",
            "2026-12-25 10:00:00", "--script", last.string()};
        arguments.insert(arguments.end(), player->start.begin(), player->start.end());
        const GameRun run = player->folder.Run(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.Both();
        check(*player, Read(run.out), run, -1);

        std::string integrity;
        const std::set<long long> stored =
            StoredTakes(player->folder.DataDir() / "prefs.sqlite", integrity);
        EXPECT_EQ(integrity, "ok");
        for (const long long id : player->keptTakes)
            if (!stored.count(id)) {
                ++failures;
                ADD_FAILURE() << "take " << id << " was logged as kept and is not in the file";
            }
        for (const auto& file : std::filesystem::directory_iterator(player->folder.DataDir()))
            EXPECT_EQ(file.path().filename().string().find(".corrupt-"), std::string::npos)
                << file.path();
        takes += player->keptTakes.size();
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "kill test: " << killed << " kills (" << killedStarting << " in the start-up), "
              << finished << " runs that ended first, " << restarts << " restarts, " << failures
              << " failures, " << takes << " takes kept, " << seconds << " s (seed " << seed
              << ")\n";
    std::cout << "kill test: rounds killed after logging";
    for (const auto& [what, rounds] : killedAfter)
        std::cout << " " << what << " " << rounds;
    std::cout << "\n";
    EXPECT_EQ(killed, kills);
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace KAV::E2E
