// The picture a windowed run draws of a small 3D world with UI over it
// (tests/e2e/scenes/depth_and_ui.json), taken by the script driver from the
// window's back buffer.

#include <gtest/gtest.h>

#include <string>

#include "GameRun.h"
#include "Picture.h"

namespace KAV::E2E {
namespace {

std::string ScenePath(const std::string& name) {
    return (ScriptsDir().parent_path() / "scenes" / name).string();
}

// The channel that stands out: 'r', 'g' or 'b', or '?' when none leads by far.
char Dominant(const Rgba& c) {
    if (c.r > c.g + 80 && c.r > c.b + 80)
        return 'r';
    if (c.g > c.r + 80 && c.g > c.b + 80)
        return 'g';
    if (c.b > c.r + 80 && c.b > c.g + 80)
        return 'b';
    return '?';
}

TEST(WorldScreenshot, TheNearBoxHidesTheFarWallAndTheUIIsDrawnOverBoth) {
    KAV_REQUIRE_DISPLAY();
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.Run({"--scene-file", ScenePath("depth_and_ui.json"), "--script",
                                    ScriptPath("world_screenshot.txt")},
                                   WindowedEnvironment());
    ASSERT_FALSE(run.OutHas("skipped: no window")) << "no window could be opened:\n" << run.Both();
    ASSERT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_TRUE(run.OutHas("drawing with OpenGL")) << run.Both();
    const Picture shot((folder.WorkDir() / "world.png").string());
    ASSERT_TRUE(shot.Ok()) << run.Both();
    // Points on the game's 1920 x 1080 screen, from the top-left.
    struct Point {
        const char* what;
        int x;
        int y;
        char colour;
    };
    const Point points[] = {
        // The wall is listed first in the file and drawn around the box: the
        // box is nearer, so it shows in front whatever the order.
        {"the near box's lit face", 900, 560, 'g'},
        {"the near box's side", 1040, 620, 'g'},
        {"the far wall beside the box", 650, 540, 'r'},
        {"the far wall below the box", 960, 760, 'r'},
        // The UI panel covers both the wall and the box's top.
        {"the panel over the wall", 960, 395, 'b'},
        {"the panel over the box", 960, 500, 'b'},
    };
    for (const Point& p : points) {
        const Rgba c = shot.AtScreen(p.x, p.y);
        EXPECT_EQ(Dominant(c), p.colour) << p.what << " at (" << p.x << ", " << p.y << "): " << c;
    }
    // The camera's background around it all, and the panel the UI's own
    // blue, not the sky's.
    const Rgba sky = shot.AtScreen(100, 100);
    EXPECT_TRUE(sky.r > 120 && sky.g > 190 && sky.b > 220) << sky;
    const Rgba panel = shot.AtScreen(960, 500);
    EXPECT_LT(panel.g, 100) << panel;
    // The box's faces turned to and from the light differ in brightness.
    EXPECT_GT(shot.AtScreen(900, 560).g, shot.AtScreen(1040, 620).g + 20);
}

}  // namespace
}  // namespace KAV::E2E
