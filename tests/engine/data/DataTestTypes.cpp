/*
 * Registers the data tests' types under the names their JSON files use, so that text in a file can
 * become member values and calls on methods. It also holds the part of Receiver that makes those
 * calls visible: its operations pass a line to Write, which adds it to the test's journal. Members
 * left out of the lists, such as Receiver's journal and the values Sampler notes in its creation
 * hook, can be set from code only.
 */
#include "DataTestTypes.h"

#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace engine::datatest {

void Receiver::Point(SceneObject* object) {
    // A null object is written as "Point none" instead of being dereferenced.
    Write("Point " + std::string(object ? object->Name() : "none"));
}

void Receiver::Write(const std::string& line) {
    // Without a journal the call leaves no trace. With one, label "right" and line "Count 3" give
    // "right:Count 3"; the list belongs to the test and must outlive the calls.
    if (journal)
        journal->push_back(label + ":" + line);
}

}  // namespace engine::datatest

namespace engine::datatest {

// Files give a mood by these names, and the values behind them need not be consecutive: "正常屏蔽"
// loads as 7.
KAV_REGISTER_ENUM(Mood, "Mood", {{"平静", Mood::Calm}, {"生气", 1}, {"正常屏蔽", Mood::Muted}});

KAV_REGISTER_RECORD(
    Reward, "Reward",
    .Field("item", &Reward::item).Field("count", &Reward::count).Field("bonus", &Reward::bonus));

// The "type" key of a data file must say "TestSettings", not the C++ name.
KAV_REGISTER_DATA_ASSET(Settings, "TestSettings",
                        .Field("version", &Settings::version)
                            .Field("title", &Settings::title)
                            .Field("mood", &Settings::mood)
                            .Field("rewards", &Settings::rewards)
                            .Field("fallback", &Settings::fallback)
                            .Field("owner", &Settings::owner));

KAV_REGISTER(Receiver, "Receiver",
             .Field("label", &Receiver::label)
                 .Operation("Ping", &Receiver::Ping)
                 .Operation("Count", &Receiver::Count)
                 .Operation("Scale", &Receiver::Scale)
                 .Operation("Say", &Receiver::Say)
                 .Operation("Toggle", &Receiver::Toggle)
                 .Operation("Point", &Receiver::Point));

// Extends brings in Receiver's entries, so a file can set label as well as volume.
KAV_REGISTER(LoudReceiver, "LoudReceiver",
             .Extends<Receiver>()
                 .Field("volume", &LoudReceiver::volume)
                 .Operation("Shout", &LoudReceiver::Shout));

// Lender is abstract, so no object can hold one; a file that places it is refused.
KAV_REGISTER(Lender, "Lender", .Field("lent", &Lender::lent));

KAV_REGISTER(Sampler, "Sampler",
             .Field("count", &Sampler::count)
                 .Field("speed", &Sampler::speed)
                 .Field("precise", &Sampler::precise)
                 .Field("flag", &Sampler::flag)
                 .Field("label", &Sampler::label)
                 .Field("size", &Sampler::size)
                 .Field("offset", &Sampler::offset)
                 .Field("margins", &Sampler::margins)
                 .Field("tint", &Sampler::tint)
                 .Field("hexTint", &Sampler::hexTint)
                 .Field("mood", &Sampler::mood)
                 .Field("moods", &Sampler::moods)
                 .Field("weights", &Sampler::weights)
                 .Field("names", &Sampler::names)
                 .Field("switches", &Sampler::switches)
                 .Field("points", &Sampler::points)
                 .Field("target", &Sampler::target)
                 .Field("targets", &Sampler::targets)
                 .Field("receiver", &Sampler::receiver)
                 .Field("chosenReceiver", &Sampler::chosenReceiver)
                 .Field("settings", &Sampler::settings)
                 .Field("reward", &Sampler::reward)
                 .Field("rewards", &Sampler::rewards)
                 .Field("onFire", &Sampler::onFire));

}  // namespace engine::datatest
