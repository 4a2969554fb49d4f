// The picture a windowed run of the music stage draws, as a screenshot
// (the same drawing a window without an accelerated renderer shows).

#include <gtest/gtest.h>

#include "tests/support/MissingDependency.h"

#include <string>

#include "GameRun.h"
#include "Picture.h"

namespace KAV::E2E {
namespace {

TEST(StageScreenshot, ShowsTheStageFrameWithBothCurtainsAsAuthored) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.Run({"--scene", "3", "--script", ScriptPath("stage_screenshot.txt")},
                                   {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    if (run.OutHas("skipped: no window"))
        KAV_MISSING_DEPENDENCY() << "no window could be opened, even on SDL's dummy display:\n"
                                 << run.Both();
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

}  // namespace
}  // namespace KAV::E2E
