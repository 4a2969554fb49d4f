// Scripted play through the real binary: the success path and each way a
// script stops a run.
#include <gtest/gtest.h>

#include <string>

#include "AssetsFolderTest.h"
#include "host/ScriptCommand.h"

namespace KAV::Host {
namespace {

// Runs the game binary without a window on the fixture's assets folder, with a script written for
// the test. The script checks the game from inside, so many tests look only at the exit code: 0
// when all its expectations held, 3 when one failed.
class ScriptDriverTest : public AssetsFolderTest {
protected:
    // Resumes one character after each hit, so overlapping hits count too: "aa" is found twice in
    // "aaa".
    static int Count(const std::string& in, const std::string& text) {
        int count = 0;
        for (auto at = in.find(text); at != std::string::npos; at = in.find(text, at + 1))
            ++count;
        return count;
    }
    // The data folder lies in dir_ and is not cleared here, so a second call in the same test
    // finds the preferences the first one stored. The script file is overwritten by each call.
    RunResult RunScript(const std::string& script) {
        Write("play.txt", script);
        return RunGame("--headless --seconds 30 --assets " + Quoted() + " --data-dir '" + dir_ +
                       "/data' --script '" + dir_ + "/play.txt'");
    }
};

TEST_F(ScriptDriverTest, AScriptThatHoldsPlaysToItsEndAndTheStoreKeepsWhatItWrote) {
    // The order matters: `expect-log prefs Coins = 42` looks for a line that `prefs dump` logs, so
    // the dump comes first, and the skipped screenshot is likewise expected after the command. The
    // quotes around "Last Name" make one key of two words, while the text value goes on over its
    // space without quotes.
    const RunResult run = RunScript(R"(# a comment, then a blank line

wait 0.5
frames 3
prefs set Coins int 42
prefs set "Last Name" text 小明 同学
prefs dump
expect-log prefs Coins = 42
expect-active GameEntry/Panel/Button true
screenshot shot.png
expect-log screenshot shot.png skipped: no window
quit
)");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The dump puts text values in quotes and leaves integers bare, as in Coins = 42.
    EXPECT_NE(run.output.find("prefs Last Name = \"小明 同学\""), std::string::npos) << run.output;

    // The store the script wrote is the player's store: it is there next time.
    const RunResult again = RunScript("prefs dump\nquit\n");
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("prefs Coins = 42"), std::string::npos) << again.output;
}

// `prefs trace` logs each change once the file holds it, in the dump's
// form; `stats` logs what a long run watches, one line.
TEST_F(ScriptDriverTest, TracedWritesAndStatsAreOneLineEach) {
    // `before` is set ahead of `prefs trace`, so its write must leave no trace line. Coins is set
    // to 7 twice to show that the second, unchanged value logs nothing. `wait 2` lets the writes
    // reach the file before the run ends.
    const RunResult run = RunScript(R"(prefs set before int 1
prefs trace
prefs set Coins int 7
prefs set Coins int 7
prefs set Name text 小明
wait 2
try click Nowhere/Button
try frames many
stats
quit
)");
    // Both `try` lines fail, one on a missing object and one on a bad count; exit code 0 shows
    // that `try` lets the script go on.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("prefs written before"), std::string::npos) << run.output;
    // The newline in the wanted text closes the value: without it a line with Coins = 70 would
    // count as well.
    EXPECT_EQ(Count(run.output, "prefs written Coins = 7\n"), 1)
        << "an unchanged value commits nothing";
    EXPECT_EQ(Count(run.output, "prefs written Name = \"小明\"\n"), 1) << run.output;
    // The 2 s come from `wait 2`, the only wait in the script. The object count after it is left
    // open, as is the rest of the line.
    EXPECT_EQ(Count(run.output, "stats: game time 2 s, objects "), 1) << run.output;
    EXPECT_NE(run.output.find(" KiB, longest frame "), std::string::npos) << run.output;
}

// One script that must fail. The name becomes part of the gtest name, so it may hold only letters
// and digits and must be unique in the suite. The expected text is searched for, not compared
// whole, so it may stop before the end of the message, as "1: bad seconds \"1e308\"" does before
// the range.
struct Failure {
    const char* name;
    const char* script;
    const char* expected;  // the failure line after "script FILE:"
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already has.
class ScriptFailureTest : public ScriptDriverTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(ScriptFailureTest, StopsTheRunWithTheLineAndTheReason) {
    const RunResult run = RunScript(GetParam().script);
    EXPECT_EQ(run.exitCode, 3) << run.output;
    // For UnknownCommand this gives "script DIR/play.txt:2: unknown command \"dance\"", where 2 is
    // the line of the script at fault.
    const std::string line = "script " + dir_ + "/play.txt:" + GetParam().expected;
    EXPECT_NE(run.output.find(line), std::string::npos) << "wanted: " << line << "\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayAScriptFails, ScriptFailureTest,
    ::testing::Values(
        Failure{"UnknownCommand", "frames 1\ndance wildly\n", "2: unknown command \"dance\""},
        Failure{"SecondsThatAreNoNumber", "wait soon\n", "1: bad seconds \"soon\""},
        Failure{"ExtraFrameCount", "frames 1 2\n", "1: \"frames\" takes 1 argument(s), got 2"},
        Failure{"SidewaysKey", "key Space sideways\n", "1: key state must be down or up"},
        Failure{"FocusElsewhere", "focus away\n", "1: focus must be lost or gained"},
        Failure{"FocusWithWords", "focus lost now\n", "1: \"focus\" takes 1 argument(s), got 2"},
        Failure{"FloatPreference", "prefs set Coins float 1.5\n",
                "1: prefs kind must be int or text"},
        Failure{"PointWithoutComma", "press 10;20\n", "1: bad point \"10;20\""},
        Failure{"PathToNothing", "click Nowhere/Button\n", "1: no object at \"Nowhere/Button\""},
        Failure{"NothingToPointAt", "click GameEntry/Panel/Button\n",
                "1: \"GameEntry/Panel/Button\" has nothing to point at"},
        Failure{"ExtraDragWord", "drag GameEntry/Panel to 5,5 now\n",
                "1: \"drag\" takes 3 argument(s)"},
        Failure{"MissingLogLine", "expect-log no such line\n",
                "1: the log has no line with \"no such line\""},
        Failure{"ActiveWhenHiddenWanted", "expect-active GameEntry/Panel false\n",
                "1: \"GameEntry/Panel\" is active"},
        Failure{"ActiveOfNothing", "expect-active GameEntry/Nothing true\n",
                "1: no object at \"GameEntry/Nothing\""},
        Failure{"TextOfNoText", "expect-text GameEntry/Panel hello\n",
                "1: \"GameEntry/Panel\" has no text"},
        Failure{"UnclosedQuote", "\n\n# third line\nquit \"unclosed\n", "4: unclosed quote"},
        // Numbers that would hang the run or pass in silence.
        Failure{"EndlessWait", "wait inf\n", "1: bad seconds \"inf\" (a number from 0 to 3600)"},
        Failure{"HugeWait", "wait 1e308\n", "1: bad seconds \"1e308\""},
        Failure{"EndlessRealWait", "wait-real inf\n", "1: bad seconds \"inf\""},
        Failure{"NanWait", "wait nan\n", "1: bad seconds \"nan\""},
        Failure{"HugeFrameCount", "frames 2147483647\n",
                "1: bad frame count \"2147483647\" (a whole number from 0 to 216000)"},
        Failure{"WrappingFrameCount", "frames 4294967297\n", "1: bad frame count \"4294967297\""},
        Failure{"IntPreferenceTooLarge", "prefs set k int 4294967296\n",
                "1: bad integer \"4294967296\" (a whole number from -2147483648 to 2147483647)"},
        Failure{"NanPoint", "press nan,nan\n",
                "1: bad point \"nan,nan\" (X,Y with 0 <= X <= 1920 and 0 <= Y <= 1080)"},
        Failure{"PointFarOffScreen", "press 1e39,5\n", "1: bad point \"1e39,5\""},
        Failure{"QuitWithWords", "quit now please\n", "1: \"quit\" takes 0 argument(s), got 2"},
        Failure{"DumpWithWords", "prefs dump all\n", "1: \"prefs\" takes 1 argument(s), got 2"},
        Failure{"TraceWithWords", "prefs trace on\n", "1: \"prefs\" takes 1 argument(s), got 2"},
        Failure{"SceneNotInTheManifest", "load-scene 99\n", "1: no scene with build index \"99\""},
        Failure{"TryNothing", "try\n", "1: expected \"try COMMAND ...\""},
        Failure{"StatsWithWords", "stats now\n", "1: \"stats\" takes 0 argument(s), got 1"},
        Failure{"PositionBeyondAFloat", "expect-position GameEntry 1e39,0,0 1\n",
                "1: expected \"expect-position PATH X,Y,Z TOLERANCE\""},
        Failure{"NanTolerance", "expect-position GameEntry 0,0,0 nan\n",
                "1: expected \"expect-position PATH X,Y,Z TOLERANCE\""},
        Failure{"TypeWithoutText", "type GameEntry/Panel\n",
                "1: \"type\" takes 2 argument(s), got 1"},
        Failure{"TypeTwoTexts", "type GameEntry/Panel a b\n",
                "1: \"type\" takes 2 argument(s), got 3"},
        Failure{"TypeIntoNothing", "type Nowhere/Name abc\n", "1: no object at \"Nowhere/Name\""},
        Failure{"TypeIntoNoField", "type GameEntry/Panel abc\n",
                "1: \"GameEntry/Panel\" has no text field"},
        Failure{"ScreenshotWithTwoFiles", "screenshot a.png b.png\n",
                "1: \"screenshot\" takes 1 argument(s), got 2"}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// Tests the parser alone, without starting the game.
TEST(ScriptCommandTest, QuotesKeepSpacesAndCommentsAndBlankLinesAreSkipped) {
    std::string error;
    // The third line ends in "\r\n" and the others in "\n"; the carriage return must not end up in
    // the argument.
    const auto commands = ScriptCommand::Parse(
        "  # comment\n\nclick \"Canvas/Panel/ReGame Button\"\r\ndrag A to 3,4\n", error);
    ASSERT_TRUE(error.empty()) << error;
    // Checked with ASSERT because the lines below index both commands.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[0].verb, "click");
    // The quotes are gone and the space no longer splits the argument.
    EXPECT_EQ(commands[0].args, std::vector<std::string>{"Canvas/Panel/ReGame Button"});
    EXPECT_EQ(commands[1].line, 4);
    // "to" stays an argument of its own, which is why `drag` takes three.
    EXPECT_EQ(commands[1].args, (std::vector<std::string>{"A", "to", "3,4"}));
}

}  // namespace
}  // namespace KAV::Host

namespace KAV::Host {
namespace {

// A menu of the test's own: a button that hides a panel when clicked, and a
// label.
class ScriptUiTest : public ScriptDriverTest {
protected:
    // The base set-up runs before the write, so the scene written here is the one the game starts
    // in.
    void SetUp() override {
        ScriptDriverTest::SetUp();
        // The button's only effect is to hide Canvas/Panel, so the panel's active state tells
        // whether a click arrived. The button sits at 300,300, the point one test presses by hand,
        // and the panel lies apart from it at 600,300.
        Write("Scenes/Start.json", R"({"objects": [
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Hello", "components": [
              {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                             "anchoredPosition": [100, 100], "sizeDelta": [100, 40]}},
              {"type": "Text", "fields": {"text": "你好"}}]},
            {"name": "Panel", "components": [
              {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                             "anchoredPosition": [600, 300], "sizeDelta": [200, 200]}}]},
            {"name": "Hide Button", "components": [
              {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                             "anchoredPosition": [300, 300], "sizeDelta": [160, 80]}},
              {"type": "Image"},
              {"type": "Button", "fields": {"onClick": [
                {"target": "Canvas/Panel", "operation": "SetActive", "argument": false}]}}]}
          ]}]})");
    }
};

TEST_F(ScriptUiTest, AClickOnAButtonRunsItsBoundCallsAndTheExpectationsSeeTheResult) {
    // The panel is checked before the click too, so that its later false can only come from the
    // button. `frames 1` gives the game a frame to act on the click before the script looks.
    const RunResult run = RunScript(R"(expect-text Canvas/Hello 你好
expect-active Canvas/Panel true
click "Canvas/Hide Button"
frames 1
expect-active Canvas/Panel false
quit
)");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(ScriptUiTest, ADragThatEndsOffTheButtonIsNoClick) {
    // 1500,900 is far outside the 160 x 80 button, so the release does not count as a click and
    // the panel stays up. The press and release at 300,300 that follow must still work, which
    // shows that the broken-off drag leaves the button usable.
    const RunResult run = RunScript(R"(drag "Canvas/Hide Button" to 1500,900
frames 1
expect-active Canvas/Panel true
press 300,300
release 300,300
frames 1
expect-active Canvas/Panel false
quit
)");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Dialogs made from one template share their name; a click on the path
// they share finds the one that is up.
struct SameNamedWindows {
    // Whether each of the two windows is active when the scene starts, with the result expected
    // from a click on their common path.
    const char* name;
    bool firstUp;
    bool secondUp;
    const char* hidden;  // the panel the click hides; null: the click fails
};

class ScriptSameNamedWindowsTest : public ScriptDriverTest,
                                   public ::testing::WithParamInterface<SameNamedWindows> {
protected:
    // The JSON of one window called "Wnd" whose Close button hides the object at the path `panel`.
    // The name is the same at each call; only the active flag, the target and the height on the
    // screen differ.
    static std::string Window(bool up, const char* panel, int y) {
        return std::string(R"({"name": "Wnd", "active": )") + (up ? "true" : "false") +
               R"(, "components": [{"type": "UIRect", "fields": {"anchorMin": [0, 0],
                 "anchorMax": [0, 0], "anchoredPosition": [960, )" +
               std::to_string(y) + R"(], "sizeDelta": [400, 300]}}],
               "children": [{"name": "Close", "components": [
                 {"type": "UIRect", "fields": {"sizeDelta": [100, 50]}}, {"type": "Image"},
                 {"type": "Button", "fields": {"onClick": [{"target": ")" +
               panel + R"(", "operation": "SetActive", "argument": false}]}}]}]})";
    }
};

TEST_P(ScriptSameNamedWindowsTest, AClickOnTheSharedPathReachesTheWindowThatIsUp) {
    const SameNamedWindows& c = GetParam();
    // The windows are 750 - 300 = 450 units apart and 300 high, so they do not overlap and a click
    // meant for one cannot land on the other. Each closes a panel of its own with a unique path,
    // so the panel that vanished names the window that was hit.
    Write("Scenes/Start.json",
          std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "PanelA"}, {"name": "PanelB"}, )") +
              Window(c.firstUp, "Canvas/PanelA", 750) + ", " +
              Window(c.secondUp, "Canvas/PanelB", 300) + "]}]}");
    // With a panel to hide, the script itself checks the result and a wrong window shows as exit
    // code 3.
    if (c.hidden) {
        const RunResult run = RunScript(std::string("click Canvas/Wnd/Close\nframes 1\n") +
                                        "expect-active " + c.hidden + " false\nquit\n");
        EXPECT_EQ(run.exitCode, 0) << run.output;
    } else {
        const RunResult run = RunScript("click Canvas/Wnd/Close\n");
        EXPECT_EQ(run.exitCode, 3) << run.output;
        // The path does lead to objects, so the message says "is not active" and not "no object
        // at".
        EXPECT_NE(run.output.find("play.txt:1: \"Canvas/Wnd/Close\" is not active"),
                  std::string::npos)
            << run.output;
    }
}

// With both windows up the first among the siblings wins, which hides PanelA.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptSameNamedWindowsTest,
    ::testing::Values(SameNamedWindows{"FirstUp", true, false, "Canvas/PanelA"},
                      SameNamedWindows{"SecondUp", false, true, "Canvas/PanelB"},
                      SameNamedWindows{"BothUpTheFirst", true, true, "Canvas/PanelA"},
                      SameNamedWindows{"NoneUp", false, false, nullptr}),
    [](const ::testing::TestParamInfo<SameNamedWindows>& info) { return info.param.name; });

TEST_F(ScriptUiTest, AWrongTextIsAFailedExpectation) {
    // No `quit` is needed, because the failed expectation ends the run.
    const RunResult run = RunScript("expect-text Canvas/Hello 再见\n");
    EXPECT_EQ(run.exitCode, 3);
    // The message gives the text on the screen and the wanted one, both as plain UTF-8 without
    // escapes.
    EXPECT_NE(run.output.find("play.txt:1: \"Canvas/Hello\" shows \"你好\", not \"再见\""),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace KAV::Host
