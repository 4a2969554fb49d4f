// The picture a windowed run of the music stage draws, as a screenshot
// (the same drawing a window without an accelerated renderer shows).

#include <gtest/gtest.h>

#include "tests/support/MissingDependency.h"

#include <algorithm>
#include <string>

#include "GameRun.h"
#include "Picture.h"

namespace KAV::E2E {
namespace {

TEST(StageScreenshot, ShowsTheStageFrameWithBothCurtainsAsAuthored) {
    KAV_REQUIRE_DISPLAY();
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.Run({"--scene", "3", "--script", ScriptPath("stage_screenshot.txt")},
                                   WindowedEnvironment());
    ASSERT_FALSE(run.OutHas("skipped: no window")) << "no window could be opened:\n" << run.Both();
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    const Picture shot((folder.WorkDir() / "stage.png").string());
    ASSERT_TRUE(shot.Ok()) << run.Both();
    const Picture frame(GeneratedPicture("Stage/Sprites/Day/Frame"));
    ASSERT_TRUE(frame.Ok());
    // Both curtains, halfway between the top band and the stage floor,
    // where nothing but the frame (StageCanvas/Background) covers the
    // screen; each point in the middle of a plain run between the folds.
    for (const int x : {32, 62, 92, 1800, 1830, 1860, 1890}) {
        constexpr int kY = 300;
        EXPECT_TRUE(Near(shot.AtScreen(x, kY), frame.AtScreen(x, kY)))
            << "at (" << x << ", " << kY << ") from the top-left: on screen "
            << shot.AtScreen(x, kY) << ", in the frame " << frame.AtScreen(x, kY);
    }
}

TEST(StageScreenshot, ShowsThePerformersAndTheRecordButtonsLabel) {
    KAV_REQUIRE_DISPLAY();
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.Run({"--scene", "3", "--script", ScriptPath("stage_screenshot.txt")},
                                   WindowedEnvironment());
    ASSERT_FALSE(run.OutHas("skipped: no window")) << "no window could be opened:\n" << run.Both();
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    const Picture shot((folder.WorkDir() / "stage.png").string());
    ASSERT_TRUE(shot.Ok()) << run.Both();
    // The eight performers stand in a row, empty ones grey (body and belly)
    // on the warm cream backdrop: a band of rows of the screen (through
    // their bellies, below the eyes) crosses all eight, each a run of grey
    // pixels. Where they stand is the stage's layout, so the rows are
    // searched for.
    const auto grey = [](const Rgba& c) {
        return std::abs(c.r - c.b) < 16 && std::abs(c.r - c.g) < 16 && c.r > 150 && c.r < 235;
    };
    int rowsOfEight = 0;
    for (int y = 250; y < 750; y += 10) {
        int runs = 0;
        int length = 0;
        for (int x = 0; x < 1920; x += 2) {
            length = grey(shot.AtScreen(x, y)) ? length + 2 : 0;
            runs += length == 20 ? 1 : 0;  // counted once, when it is long enough
        }
        rowsOfEight += runs == 8 ? 1 : 0;
    }
    EXPECT_GE(rowsOfEight, 3) << "rows that cross eight performers";
    // The record button's label "录制表演" is dark text on the light button.
    int dark = 0;
    for (int y = 40; y < 90; ++y)
        for (int x = 150; x < 300; ++x) {
            const Rgba c = shot.AtScreen(x, y);
            dark += (c.r < 110 && c.g < 110 && c.b < 110) ? 1 : 0;
        }
    EXPECT_GT(dark, 150) << "dark label pixels in the record button";
}

}  // namespace
}  // namespace KAV::E2E
