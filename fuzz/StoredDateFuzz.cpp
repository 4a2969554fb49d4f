// Feeds arbitrary texts to the readers of the dates the game keeps: the
// progress store's "LastPowerResetTime" text and the stamina's
// "LastLoginDate" (read back at every start, from a file a player can edit)
// and the six numbers of an authored ad-frame date.
// Whatever is stored, the game neither crashes nor keeps a text it cannot
// read again, and every date it accepts writes out as itself.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "ad_frame/ADLimit.h"
#include "ad_frame/DateInfo.h"
#include "ad_frame/SerializableDateTime.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"
#include "shell/GameApp.h"
#include "shell/PowerManager.h"

namespace {

// A date the game accepts reads back as itself from the text it writes.
void CheckRoundTrip(const engine::DateTime& t) {
    const std::optional<engine::DateTime> again = engine::DateTime::Parse(t.ToText());
    if (!again || *again != t)
        __builtin_trap();
    t.DayOfWeek();
    t.ToDateText();
}

// One game for the whole run: the progress store's service on an in-memory
// store, the wall clock pinned to one moment so runs repeat.
class World {
public:
    World() {
        engine_.Wall().Override({2026, 1, 15, 10, 0, 0}, 0.0);
        app_ = engine_.CreateObject("GameApp")->AddComponent<KAV::GameApp>();
        stamina_ = engine_.CreateObject("PowerManager")->AddComponent<KAV::PowerManager>();
    }

    void Run(const std::uint8_t* data, std::size_t size) {
        const std::string text(reinterpret_cast<const char*>(data), size);
        ReadStoredText(text);
        ReadAuthoredDate(data, size);
    }

private:
    void ReadStoredText(const std::string& text) {
        CheckRoundTrip(KAV::GameApp::ParseStoredDateTime(text));
        // As at start: the progress is read from the store, the powers refill
        // when the stored date is before today.
        engine::PrefsStore& prefs = engine_.Prefs();
        prefs.SetString(KAV::GameApp::POWER_RESET_TIME_KEY, text);
        app_->LoadData();
        const std::string kept = prefs.GetString(KAV::GameApp::POWER_RESET_TIME_KEY, "");
        // A text it cannot read is replaced by today's at once.
        if (!engine::DateTime::Parse(kept))
            __builtin_trap();
        // The stamina's day: any other text than today's refills it, and
        // today's is stored.
        prefs.SetString(KAV::PowerManager::LAST_LOGIN_KEY, text);
        stamina_->CheckDailyReset();
        if (prefs.GetString(KAV::PowerManager::LAST_LOGIN_KEY, "") != stamina_->Today() ||
            stamina_->GetCurrentPower() < 0 || stamina_->GetCurrentPower() > stamina_->maxPower)
            __builtin_trap();
    }

    // The six numbers of a SerializableDateTime as a data asset holds them.
    static void ReadAuthoredDate(const std::uint8_t* data, std::size_t size) {
        int fields[6] = {};
        std::memcpy(fields, data, size < sizeof fields ? size : sizeof fields);
        KAV::ADFrame::SerializableDateTime date;
        date.year = fields[0];
        date.month = fields[1];
        date.day = fields[2];
        date.hour = fields[3];
        date.minute = fields[4];
        date.second = fields[5];
        KAV::ADFrame::DateInfo::Format(date);
        if (const std::optional<engine::DateTime> t = date.ToDateTime()) {
            CheckRoundTrip(*t);
            KAV::ADFrame::ADLimit::ToUnixEpochDate(*t);
        }
    }

    engine::Engine engine_;
    KAV::GameApp* app_ = nullptr;
    KAV::PowerManager* stamina_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World* world = new World();
    world->Run(data, size);
    return 0;
}
