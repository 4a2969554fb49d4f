/*
 * Covers how watched texts are matched against log lines, on a LogWatch fed by hand and through a
 * ScriptDriver that captures the engine's log. A text must be watched before the line that holds
 * it is written.
 */
#include "host/LogWatch.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "host/ScriptCommand.h"
#include "host/ScriptDriver.h"

namespace KAV::Host {
namespace {

TEST(LogWatchTest, AWatchedTextIsSeenOnceSomeLineHeldItAndOnlyThen) {
    LogWatch watch;
    watch.Watch("coins = 4");
    watch.Watch("level up");
    EXPECT_FALSE(watch.Seen("coins = 4"));
    // The match is by substring: "coins = 4" is found inside "coins = 42".
    watch.Write(engine::LogLevel::Info, "prefs coins = 42");
    watch.Write(engine::LogLevel::Warning, "nothing of note");
    EXPECT_TRUE(watch.Seen("coins = 4"));
    EXPECT_FALSE(watch.Seen("level up"));
    // A text nobody watched for is never seen, whatever the log held.
    EXPECT_FALSE(watch.Seen("nothing of note"));
    watch.Write(engine::LogLevel::Error, "level up!");
    EXPECT_TRUE(watch.Seen("level up"));
}

TEST(LogWatchTest, AScriptStopsWatchingTheLogOnceItEnds) {
    engine::Engine engine;
    std::string error;
    ScriptDriver driver("play.txt", ScriptCommand::Parse("expect-log early line\n", error));
    ASSERT_TRUE(error.empty());
    EXPECT_TRUE(driver.Capturing());
    // Logged before the first BeforeFrame, so the driver must already capture from its
    // construction on.
    engine::Log::Info("an early line");
    EXPECT_EQ(driver.BeforeFrame(engine), ScriptDriver::State::Finished) << driver.Failure();
    EXPECT_FALSE(driver.Capturing());

    // The failed expectation comes first, so `quit` is not what ends this script.
    ScriptDriver failing("play.txt", ScriptCommand::Parse("expect-log never\nquit\n", error));
    EXPECT_EQ(failing.BeforeFrame(engine), ScriptDriver::State::Failed);
    EXPECT_FALSE(failing.Capturing());
}

}  // namespace
}  // namespace KAV::Host
