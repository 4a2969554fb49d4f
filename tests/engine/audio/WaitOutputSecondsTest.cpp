// A task's wait on the audio-output clock: the clock a beat keeps to.

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/WaitOutputSeconds.h"
#include "engine/core/Task.h"
#include "engine/testing/TestEngine.h"

namespace engine {
namespace {

class Waiter : public Component {
public:
    Task Wait(double seconds) {
        co_await WaitOutputSeconds(seconds);
        doneAtFrame = Time::FrameCount();
    }
    std::uint64_t doneAtFrame = 0;
};

TEST(WaitOutputSecondsTest, TheWaitRunsOnTheOutputClockWhileGameTimeIsFrozen) {
    TestEngine te;  // 1/60 s frames: 800 output frames each
    AudioSystem& audio = te->AddModule<AudioSystem>();
    te.Step();
    auto* waiter = te.Create("Waiter")->AddComponent<Waiter>();
    te->SetTimeScale(0.0);
    const double start = audio.OutputTime();
    ASSERT_TRUE(waiter->StartTask(waiter->Wait(0.5)));
    const std::uint64_t startFrame = te->Clock().frameCount;
    te.Step(29);
    EXPECT_EQ(waiter->doneAtFrame, 0u);
    // Half a second of sound is mixed by the end of the 30th frame; the task
    // phase of the 31st sees it.
    te.Step(2);
    EXPECT_EQ(waiter->doneAtFrame, startFrame + 31);
    EXPECT_GE(audio.OutputTime() - start, 0.5);
    EXPECT_EQ(te->Clock().gameTime, 1.0 / 60.0);
}

TEST(WaitOutputSecondsTest, WithoutAnAudioSystemTheWaitEndsAtTheNextFrame) {
    TestEngine te;
    auto* waiter = te.Create("Waiter")->AddComponent<Waiter>();
    te.Step();
    ASSERT_TRUE(waiter->StartTask(waiter->Wait(10.0)));
    const std::uint64_t startFrame = te->Clock().frameCount;
    te.Step();
    EXPECT_EQ(waiter->doneAtFrame, startFrame + 1);
}

}  // namespace
}  // namespace engine
