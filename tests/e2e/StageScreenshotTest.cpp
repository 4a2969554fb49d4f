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
    // Performer1 stands at (-7.35, 0.3) in the world: through the stage's
    // camera (100 pixels a unit, the origin at the screen's centre) at
    // (225, 510) from the top-left, its sprite reaching up from there. The
    // empty performer is grey (body and belly), the backdrop around it a
    // warm cream: every point of the performer's middle, from its chest to
    // its belly, is grey, and the backdrop beside it is not.
    const auto grey = [](const Rgba& c) {
        return std::abs(c.r - c.b) < 16 && std::abs(c.r - c.g) < 16 && c.r > 150 && c.r < 235;
    };
    for (const int y : {370, 400, 430, 460, 480}) {
        const Rgba c = shot.AtScreen(225, y);
        EXPECT_TRUE(grey(c)) << "the performer at (225, " << y << "): " << c;
    }
    const Rgba beside = shot.AtScreen(330, 418);
    EXPECT_FALSE(grey(beside)) << "the backdrop beside the performer: " << beside;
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
