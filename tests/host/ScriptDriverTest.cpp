// Scripted play through the real binary: the success path and each way a
// script stops a run.
#include <gtest/gtest.h>

#include <string>

#include "AssetsFolderTest.h"
#include "host/ScriptCommand.h"

namespace KAV::Host {
namespace {

class ScriptDriverTest : public AssetsFolderTest {
protected:
    RunResult RunScript(const std::string& script) {
        Write("play.txt", script);
        return RunGame("--headless --seconds 30 --assets " + Quoted() + " --data-dir '" + dir_ +
                       "/data' --script '" + dir_ + "/play.txt'");
    }
};

TEST_F(ScriptDriverTest, AScriptThatHoldsPlaysToItsEndAndTheStoreKeepsWhatItWrote) {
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
    EXPECT_NE(run.output.find("prefs Last Name = \"小明 同学\""), std::string::npos) << run.output;

    // The store the script wrote is the player's store: it is there next time.
    const RunResult again = RunScript("prefs dump\nquit\n");
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("prefs Coins = 42"), std::string::npos) << again.output;
}

struct Failure {
    const char* script;
    const char* expected;  // part of the failure line
};

class ScriptFailureTest : public ScriptDriverTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(ScriptFailureTest, StopsTheRunWithTheLineAndTheReason) {
    const RunResult run = RunScript(GetParam().script);
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find(GetParam().expected), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayAScriptFails, ScriptFailureTest,
    ::testing::Values(
        Failure{"frames 1\ndance wildly\n", "play.txt:2: unknown command \"dance\""},
        Failure{"wait soon\n", "play.txt:1: bad seconds \"soon\""},
        Failure{"frames 1 2\n", "play.txt:1: \"frames\" takes 1 argument(s), got 2"},
        Failure{"key Space sideways\n", "play.txt:1: key state must be down or up"},
        Failure{"prefs set Coins float 1.5\n", "play.txt:1: prefs kind must be int or text"},
        Failure{"press 10;20\n", "play.txt:1: bad point \"10;20\""},
        Failure{"click Nowhere/Button\n", "play.txt:1: no object at \"Nowhere/Button\""},
        Failure{"click GameEntry/Panel/Button\n", "has nothing to point at"},
        Failure{"drag GameEntry/Panel to 5,5 now\n", "\"drag\" takes 3 argument(s)"},
        Failure{"expect-log no such line\n",
                "play.txt:1: the log has no line with \"no such line\""},
        Failure{"expect-active GameEntry/Panel false\n", "\"GameEntry/Panel\" is active"},
        Failure{"expect-active GameEntry/Nothing true\n", "no object at \"GameEntry/Nothing\""},
        Failure{"expect-text GameEntry/Panel hello\n", "\"GameEntry/Panel\" has no text"},
        Failure{"\n\n# third line\nquit \"unclosed\n", "line 4: unclosed quote"}));

TEST(ScriptCommandTest, QuotesKeepSpacesAndCommentsAndBlankLinesAreSkipped) {
    std::string error;
    const auto commands = ScriptCommand::Parse(
        "  # comment\n\nclick \"Canvas/Panel/ReGame Button\"\r\ndrag A to 3,4\n", error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[0].verb, "click");
    EXPECT_EQ(commands[0].args, std::vector<std::string>{"Canvas/Panel/ReGame Button"});
    EXPECT_EQ(commands[1].line, 4);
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
    void SetUp() override {
        ScriptDriverTest::SetUp();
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

TEST_F(ScriptUiTest, AWrongTextIsAFailedExpectation) {
    const RunResult run = RunScript("expect-text Canvas/Hello 再见\n");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.output.find("play.txt:1: \"Canvas/Hello\" shows \"你好\", not \"再见\""),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace KAV::Host
