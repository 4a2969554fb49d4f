// A script that does not hold stops the run with exit code 3 and names the
// file and line on stderr.

#include <gtest/gtest.h>

#include <string>

#include "GameRun.h"

namespace KAV::E2E {
namespace {

constexpr int kScriptFailed = 3;

TEST(ScriptFailure, AnExpectedTextTheStageDoesNotShowExitsWithThreeNamingTheFileAndLine) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string script = ScriptPath("stage_wrong_label.txt");
    // The line number is looked up from the command's text, so the script may gain or lose lines
    // above it without a change here. The command must keep this wording, though: a result of 0 or
    // less ends the test before it gets into the expected message.
    const int line = LineOf(script, "expect-text StageCanvas/RecordPanel/Label");
    ASSERT_GT(line, 0);
    const GameRun run = folder.RunStageScript("stage_wrong_label.txt");
    EXPECT_EQ(run.exitCode, kScriptFailed) << run.Both();
    // The message gives the text on show first, then the one the script expected.
    EXPECT_TRUE(run.ErrHas("script " + script + ":" + std::to_string(line) +
                           ": \"StageCanvas/RecordPanel/Label\" shows \"录制表演\", not "
                           "\"开始录制\""))
        << run.Both();
    // A second failure report would raise this count, so the run has to end at the first.
    EXPECT_EQ(run.ErrCount("script "), 1) << run.Both();
}

TEST(ScriptFailure, ATapOnTheHiddenTipMenuOfAnEmptyPerformerExitsWithThreeNamingTheFileAndLine) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string script = ScriptPath("stage_hidden_tip_menu.txt");
    const int line = LineOf(script, "click Performers/Performer1/TipMenu/Panel/Clear");
    ASSERT_GT(line, 0);
    const GameRun run = folder.RunStageScript("stage_hidden_tip_menu.txt");
    EXPECT_EQ(run.exitCode, kScriptFailed) << run.Both();
    // A click on an inactive object has to fail the script, not pass as a tap without effect.
    EXPECT_TRUE(run.ErrHas("script " + script + ":" + std::to_string(line) +
                           ": \"Performers/Performer1/TipMenu/Panel/Clear\" is not active"))
        << run.Both();
}

}  // namespace
}  // namespace KAV::E2E
