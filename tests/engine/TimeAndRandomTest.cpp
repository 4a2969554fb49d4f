// The clocks, the random source, the wall clock and calendar dates.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/testing/TestEngine.h"

namespace engine {
// Failure messages show dates as text.
void PrintTo(const DateTime& t, std::ostream* os) {
    *os << t.ToText();
}
}  // namespace engine

namespace {

using engine::DateTime;
using engine::Random;
using engine::TestEngine;
using engine::Time;

// A frame of the harness lasts 1/60 s unless a test sets another length, so the three steps here
// make 0.05 s on both clocks. Comparisons are near rather than exact because 1/60 has no exact
// binary form and the error grows with the frames added.
TEST(Clock, GameTimeFollowsTheScaleWhileRealTimeAndTheFrameCountIgnoreIt) {
    TestEngine engine;
    engine.Step(3);
    EXPECT_EQ(Time::FrameCount(), 3u);
    EXPECT_NEAR(Time::GameTime(), 0.05, 1e-12);
    EXPECT_NEAR(Time::RealTime(), 0.05, 1e-12);

    Time::SetScale(0.5);
    // Six frames at half scale add 6 × 1/120 = 0.05 s of game time, giving 0.1, and 6 × 1/60 = 0.1
    // s of real time, giving 0.15. The new scale must touch only the frames after it, or the first
    // 0.05 s would shrink too.
    engine.Step(6);
    EXPECT_EQ(Time::Scale(), 0.5);
    EXPECT_NEAR(Time::DeltaExact(), 1.0 / 120.0, 1e-12);
    EXPECT_FLOAT_EQ(Time::Delta(), static_cast<float>(1.0 / 120.0));
    EXPECT_NEAR(Time::RealDelta(), 1.0 / 60.0, 1e-12);
    EXPECT_NEAR(Time::GameTime(), 0.1, 1e-12);
    EXPECT_NEAR(Time::RealTime(), 0.15, 1e-12);

    Time::SetScale(0.0);
    // Scale zero is a pause: ten frames pass and the count reaches 3 + 6 + 10 = 19, but game time
    // stays at 0.1. The fixed step keeps its length of 0.02 whatever the scale is.
    engine.Step(10);
    EXPECT_EQ(Time::DeltaExact(), 0.0);
    EXPECT_NEAR(Time::GameTime(), 0.1, 1e-12);
    EXPECT_EQ(Time::FrameCount(), 19u);
    EXPECT_EQ(Time::FixedDelta(), 0.02);
}

TEST(Clock, BadTimeInputIsRefusedAndTheClocksKeepWorking) {
    TestEngine engine;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // Two kinds of bad scale are handled differently: a negative one is clamped to 0, while NaN
    // and infinity leave the scale as it was. The scale goes back to 1 in between, so that a kept
    // value can be told from a clamped one.
    Time::SetScale(-2.0);
    EXPECT_EQ(Time::Scale(), 0.0);
    Time::SetScale(1.0);
    for (double bad : {nan, inf}) {
        Time::SetScale(bad);
        EXPECT_EQ(Time::Scale(), 1.0);
    }
    // A frame time of -1, NaN or infinity must add nothing to either clock. NaN is the worst of
    // them, as one addition of it would make all later sums NaN, so the clocks are read after the
    // bad frames and again after a good one.
    for (double badDelta : {-1.0, nan, inf}) {
        engine.SetFrameTime(badDelta);
        engine.Step();
    }
    EXPECT_EQ(Time::GameTime(), 0.0);
    EXPECT_EQ(Time::RealTime(), 0.0);
    // One half is exact in binary, so this frame can be compared without a tolerance.
    engine.SetFrameTime(0.5);
    engine.Step();
    EXPECT_EQ(Time::GameTime(), 0.5);
    EXPECT_EQ(Time::RealTime(), 0.5);
}

TEST(RandomSource, TheSameSeedGivesTheSameSequence) {
    Random a(7), b(7), c(8);
    std::vector<float> fromA, fromB, fromC;
    for (int i = 0; i < 50; ++i) {
        // An entry joins an integer draw and a float draw, so the two lists match only if both
        // kinds of draw agree and use up the generator in the same way.
        fromA.push_back(static_cast<float>(a.RangeInt(0, 1000)) + a.RangeFloat(0.0f, 1.0f));
        fromB.push_back(static_cast<float>(b.RangeInt(0, 1000)) + b.RangeFloat(0.0f, 1.0f));
        fromC.push_back(static_cast<float>(c.RangeInt(0, 1000)) + c.RangeFloat(0.0f, 1.0f));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    // Seeding again rewinds a generator that has already made 100 draws: its next pair must be the
    // first pair of the sequence, whatever was drawn before.
    a.Seed(7);
    EXPECT_EQ(static_cast<float>(a.RangeInt(0, 1000)) + a.RangeFloat(0.0f, 1.0f), fromB[0]);
}

TEST(RandomSource, TheEnginesSourceReplaysARunFromTheHarnessSeed) {
    std::vector<int> first, second;
    // A new engine is built for each pass, while the static draws below go to the source the
    // engine uses. The lists can only agree if starting an engine seeds that source anew, with
    // nothing left over from the first pass.
    for (auto* out : {&first, &second}) {
        TestEngine engine;
        for (int i = 0; i < 20; ++i)
            out->push_back(Random::Range(0, 100));
        // The float draw is scaled and cut to an integer so that it fits the same list; about six
        // decimals of it take part in the comparison.
        out->push_back(static_cast<int>(Random::Value() * 1e6f));
    }
    EXPECT_EQ(first, second);
}

TEST(RandomSource, IntegerRangesIncludeTheBottomAndExcludeTheTop) {
    struct Case {
        int min, max;
        std::set<int> expected;
    };
    // The top is left out, so -2..2 gives -2, -1, 0 and 1. A reversed range such as 5..1 acts like
    // an empty one and gives its first argument. The last case ends at the largest int, where
    // working out one past the top would overflow.
    const std::vector<Case> cases = {
        {0, 3, {0, 1, 2}},
        {-2, 2, {-2, -1, 0, 1}},
        {5, 6, {5}},
        {4, 4, {4}},  // an empty range gives its bottom
        {5, 1, {5}},
        {std::numeric_limits<int>::max() - 2,
         std::numeric_limits<int>::max(),
         {std::numeric_limits<int>::max() - 2, std::numeric_limits<int>::max() - 1}},
    };
    Random rng(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        std::set<int> seen;
        // Comparing the whole set checks two things at once: no stray value turns up, and no
        // expected value is left out. With at most four values and 2000 draws, a fair source has
        // practically no chance of missing one, and the fixed seed makes the outcome repeatable.
        for (int i = 0; i < 2000; ++i)
            seen.insert(rng.RangeInt(c.min, c.max));
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(RandomSource, FloatRangesIncludeBothEndsAndNeverLeaveThem) {
    struct Case {
        std::uint32_t seed;
        float min, max;
    };
    // Seed 10694 draws, at its 746th value, so close to the top of
    // [-10, 0.1] that rounding the result to float used to step past 0.1.
    const std::vector<Case> cases = {
        {10694, -10.0f, 0.1f}, {1, 0.0f, 1.0f},     {2, -1.0f, 1.0f},
        {3, 0.1f, 1000.0f},    {4, -360.0f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        // A new generator per case keeps the draw numbers true to the seed: the 746th draw of seed
        // 10694 lies well inside the 5000 made here. The fatal checks end the test at the first
        // bad draw, whose number is in the message.
        Random rng(c.seed);
        for (int i = 0; i < 5000; ++i) {
            const float v = rng.RangeFloat(c.min, c.max);
            ASSERT_GE(v, c.min) << "draw " << i;
            ASSERT_LE(v, c.max) << "draw " << i;
        }
    }
    Random rng(5);
    // With equal bounds the result must be that very value, with no rounding.
    EXPECT_EQ(rng.RangeFloat(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 1000; ++i) {
        // Reversed float bounds still span the interval between them, unlike the integer form,
        // which gives back its first argument.
        const float reversed = rng.RangeFloat(3.0f, -3.0f);
        ASSERT_GE(reversed, -3.0f);
        ASSERT_LE(reversed, 3.0f);
        const float unit = rng.Value01();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
}

TEST(WallClockOverride, APinnedClockMovesOnWithRealTimeSecondBySecond) {
    TestEngine::Options options;
    options.wallClock = {2025, 12, 31, 23, 59, 50};
    TestEngine engine(options);
    EXPECT_TRUE(engine->Wall().IsOverridden());
    // The extra parentheses keep the commas of the braced date from being read as separators
    // between the macro's arguments.
    EXPECT_EQ(engine::WallClock::LocalNow(), (DateTime{2025, 12, 31, 23, 59, 50}));
    for (int second = 1; second <= 20; ++second) {
        // The expected time is counted from the pinned start and not from the last reading, so a
        // slow drift would show. Sixty additions of 1/60 need not make exactly 1 in floating
        // point, and checking twenty seconds one by one catches a clock that shows a second late.
        engine.Step(60);  // one second of 1/60 s frames
        ASSERT_EQ(engine::WallClock::LocalNow(), DateTime(options.wallClock).AddSeconds(second))
            << "after " << second << " s";
    }
    // Twenty seconds after 23:59:50 on the last day of the year, the carry has gone through
    // minute, hour, day, month and year.
    EXPECT_EQ(engine::WallClock::LocalNow(), (DateTime{2026, 1, 1, 0, 0, 10}));

    // The pause scale does not stop the wall clock.
    engine->SetTimeScale(0.0);
    engine.Step(60);
    EXPECT_EQ(engine::WallClock::LocalNow(), (DateTime{2026, 1, 1, 0, 0, 11}));

    engine.SetWallClock({2026, 3, 1, 12, 0, 0});
    // Pinning the clock again starts a new count: 30 frames are half a second and still read
    // 12:00:00, and the next 30 complete the second.
    engine.Step(30);
    EXPECT_EQ(engine::WallClock::LocalNow(), (DateTime{2026, 3, 1, 12, 0, 0}));
    engine.Step(30);
    EXPECT_EQ(engine::WallClock::LocalNow(), (DateTime{2026, 3, 1, 12, 0, 1}));

    engine->Wall().ClearOverride();
    EXPECT_FALSE(engine->Wall().IsOverridden());
    // Without the override the clock reads the machine's time, so only a lower bound on the year
    // can be checked.
    EXPECT_GE(engine::WallClock::LocalNow().year, 2024);
}

TEST(Dates, ParseReadsTheFixedShapesOnly) {
    struct Case {
        const char* text;
        std::optional<DateTime> expected;
    };
    // The leap day cases cover the century rule: 2000 divides by 400 and has a 29 February, 1900
    // divides by 100 only and has none. The other shapes include signs and blanks that a lenient
    // number reader would let through, such as "+1:00".
    const std::vector<Case> cases = {
        {"2026-01-15", DateTime{2026, 1, 15, 0, 0, 0}},
        {"2026-01-15 10:30", DateTime{2026, 1, 15, 10, 30, 0}},
        {"2026-01-15 10:30:45", DateTime{2026, 1, 15, 10, 30, 45}},
        {"2026-01-15T23:59:59", DateTime{2026, 1, 15, 23, 59, 59}},
        {"2024-02-29", DateTime{2024, 2, 29, 0, 0, 0}},
        {"2000-02-29 00:00:00", DateTime{2000, 2, 29, 0, 0, 0}},
        // Impossible dates and times.
        {"2026-02-29", std::nullopt},
        {"1900-02-29", std::nullopt},
        {"2026-04-31", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"2026-01-00", std::nullopt},
        {"2026-01-15 24:00", std::nullopt},
        {"2026-01-15 10:60", std::nullopt},
        {"2026-01-15 10:00:60", std::nullopt},
        // Other shapes.
        {"", std::nullopt},
        {"2026-1-5", std::nullopt},
        {"2026-01-15 1:05", std::nullopt},
        {"2026-01-15 10:00:5", std::nullopt},
        {" 2026-01-15", std::nullopt},
        {"2026-01-15 ", std::nullopt},
        {"2026-01-15  10:00", std::nullopt},
        {"2026-01-15\t10:00", std::nullopt},
        {"2026-01-15 10", std::nullopt},
        {"2026-01-15 10:00:", std::nullopt},
        {"2026-01-15 +1:00", std::nullopt},
        {"2026-01-15 10:00:00Z", std::nullopt},
        {"2026/01/15", std::nullopt},
        {"+026-01-15", std::nullopt},
        {"20260115", std::nullopt},
        {"tomorrow", std::nullopt},
    };
    for (const Case& c : cases) {
        // The quotes make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(DateTime::Parse(c.text), c.expected);
    }
}

TEST(Dates, TextAndSecondsRoundTrip) {
    const DateTime sample{2026, 3, 7, 8, 5, 9};
    EXPECT_EQ(sample.ToText(), "2026-03-07 08:05:09");
    EXPECT_EQ(sample.ToDateText(), "2026-03-07");
    EXPECT_EQ(sample.Date(), (DateTime{2026, 3, 7, 0, 0, 0}));
    EXPECT_EQ((DateTime{1970, 1, 1, 0, 0, 0}).ToSeconds(), 0);
    // The 30 years from 1970 hold 30 × 365 + 7 leap days = 10957 days, and 10957 × 86400 =
    // 946684800.
    EXPECT_EQ((DateTime{2000, 1, 1, 0, 0, 0}).ToSeconds(), 946684800);
    // Times before 1970 count downwards, so the split into days and seconds must round down and
    // not towards zero: -1 is the last second of the day before.
    EXPECT_EQ((DateTime{1969, 12, 31, 23, 59, 59}).ToSeconds(), -1);

    // Every ~5 days and 7 hours from 1900 to 2100, both ways.
    const std::int64_t from = DateTime{1900, 1, 1, 0, 0, 0}.ToSeconds();
    const std::int64_t to = DateTime{2100, 12, 31, 23, 59, 59}.ToSeconds();
    // The odd step of 457213 s shifts the time of day along with the date, so the nearly 14,000
    // samples are not all at midnight. The span takes in negative counts, the leap year 2000 and
    // the centuries 1900 and 2100, which have no leap day.
    for (std::int64_t s = from; s <= to; s += 5 * 86400 + 7 * 3600 + 13) {
        const DateTime t = DateTime::FromSeconds(s);
        ASSERT_EQ(t.ToSeconds(), s);
        ASSERT_EQ(DateTime::Parse(t.ToText()), t) << t.ToText();
    }
}

TEST(Dates, ArithmeticCrossesDaysMonthsLeapDaysAndYears) {
    EXPECT_EQ((DateTime{2024, 2, 28, 23, 59, 59}).AddSeconds(1), (DateTime{2024, 2, 29, 0, 0, 0}));
    EXPECT_EQ((DateTime{2025, 2, 28, 23, 59, 59}).AddSeconds(1), (DateTime{2025, 3, 1, 0, 0, 0}));
    EXPECT_EQ((DateTime{2025, 12, 31, 23, 59, 50}).AddSeconds(10), (DateTime{2026, 1, 1, 0, 0, 0}));
    EXPECT_EQ((DateTime{2026, 1, 1, 0, 0, 0}).AddSeconds(-1), (DateTime{2025, 12, 31, 23, 59, 59}));
    EXPECT_EQ((DateTime{1970, 1, 1, 0, 0, 0}).AddSeconds(-86400),
              (DateTime{1969, 12, 31, 0, 0, 0}));

    // Days of the week count from Sunday as 0, so Thursday is 4. The day before the epoch checks
    // that a negative day count still gives the right weekday, 3.
    EXPECT_EQ((DateTime{1970, 1, 1}).DayOfWeek(), 4);  // a Thursday
    EXPECT_EQ((DateTime{2026, 1, 15}).DayOfWeek(), 4);
    EXPECT_EQ((DateTime{2024, 2, 29}).DayOfWeek(), 4);
    EXPECT_EQ((DateTime{2026, 3, 1}).DayOfWeek(), 0);
    EXPECT_EQ((DateTime{1969, 12, 31}).DayOfWeek(), 3);

    // The larger unit decides: 9:59:59 comes before 10:00:00 although its minutes and seconds are
    // higher, and 1 January 2027 comes after 31 December 2026 although its month and day are
    // lower.
    EXPECT_LT((DateTime{2026, 1, 15, 9, 59, 59}), (DateTime{2026, 1, 15, 10, 0, 0}));
    EXPECT_GT((DateTime{2027, 1, 1}), (DateTime{2026, 12, 31, 23, 59, 59}));
}

}  // namespace
