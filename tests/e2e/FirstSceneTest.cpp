// The first scene (build index 0) as the player's run starts it.

#include <gtest/gtest.h>

#include "GameRun.h"

namespace KAV::E2E {
namespace {

TEST(FirstScene, StartsRunsTwoSecondsAndExitsCleanlyWithItsStartUpLines) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunScript("first_scene_starts.txt");
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    // The bridge comes up once, with the desktop layer as its activity.
    EXPECT_EQ(run.OutCount("Platform Init com.qarnu.minigame.MessageMaster"), 1) << run.Both();
    EXPECT_FALSE(run.OutHas("不存在安卓对象")) << run.Both();
    // The platform info of the desktop layer reads without a fault.
    EXPECT_FALSE(run.ErrHas("platform info")) << run.Both();
    EXPECT_EQ(run.ErrCount("no remote switch document address is set"), 1) << run.Both();
    // Without the startup screens the entry says once that it skips its screen.
    EXPECT_EQ(run.ErrCount("GameEntry: no entry screen (UI); skipped"), 1) << run.Both();
    EXPECT_FALSE(run.ErrHas("error: ")) << run.Both();
    EXPECT_FALSE(run.ErrHas("script ")) << run.Both();
}

TEST(FirstScene, AnAnswerOfThePlatformLayerReachesItsChannelComponent) {
    GameFolder folder;
    ASSERT_TRUE(folder.Ok());
    const GameRun run = folder.RunScript("first_scene_platform_answer.txt");
    EXPECT_EQ(run.exitCode, 0) << run.Both();
    EXPECT_EQ(run.ErrCount("error: PlatformMessage.PLATFORM_VIVO No EventId:9"), 1) << run.Both();
    // The answer is a well-formed message with a live channel component.
    EXPECT_FALSE(run.ErrHas("platform message")) << run.Both();
}

}  // namespace
}  // namespace KAV::E2E
