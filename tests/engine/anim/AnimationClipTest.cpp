/*
 * Checks clips built in code, with no engine or files involved. Sampling a clip at a time fills a
 * pose, whose flags tell which properties have keys; a separate step turns elapsed time into clip
 * time by wrapping or holding it. The tests take the two steps apart, so a failure shows which one
 * is wrong.
 */
#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float kTolerance = 1e-5f;

AnimationClip Bounce() {
    AnimationClip clip;
    clip.name = "Bounce";
    clip.length = 2.0f;
    // The last key comes at 1.5 s in a clip of 2 s, which leaves a stretch at the end where the
    // value must be held.
    clip.position = {{0.0f, {0, 0, 0}}, {1.0f, {0, 2, 0}}, {1.5f, {4, 2, 0}}};
    return clip;
}

TEST(AnimationClipTest, VectorKeysAreLinearBetweenKeysAndHeldOutsideThem) {
    AnimationClip clip = Bounce();
    clip.position.front().time = 0.5f;  // nothing keyed before half a second
    struct Case {
        float time;
        glm::vec3 expected;
    };
    // At 0.75 the time is halfway between the keys at 0.5 and 1, so y is 1; at 1.25 it is halfway
    // to the key at 1.5, so x is 2. Times 0 and 2 lie outside the keys and take the nearest one.
    const std::vector<Case> cases = {
        {0.0f, {0, 0, 0}},  {0.5f, {0, 0, 0}}, {0.75f, {0, 1, 0}}, {1.0f, {0, 2, 0}},
        {1.25f, {2, 2, 0}}, {1.5f, {4, 2, 0}}, {2.0f, {4, 2, 0}},
    };
    AnimationClip::Pose pose;
    for (const auto& c : cases) {
        clip.Sample(c.time, pose);
        ASSERT_TRUE(pose.hasPosition);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pose.position[i], c.expected[i], kTolerance) << c.time;
    }
    // Properties without keys must be reported as absent, so that they can be told from a keyed
    // value of zero.
    EXPECT_FALSE(pose.hasRotation);
    EXPECT_FALSE(pose.hasScale);
    EXPECT_FALSE(pose.hasSprite);
}

TEST(AnimationClipTest, KeysAtTheSameTimeJumpThere) {
    AnimationClip clip;
    clip.length = 2.0f;
    // Of the two keys at 1 s the later one counts from that moment on, while just before it the
    // value still runs between the first two keys.
    clip.scale = {{0.0f, {1, 1, 1}}, {1.0f, {1, 1, 1}}, {1.0f, {3, 3, 3}}, {2.0f, {3, 3, 3}}};
    AnimationClip::Pose pose;
    clip.Sample(0.999f, pose);
    EXPECT_NEAR(pose.scale.x, 1.0f, kTolerance);
    clip.Sample(1.0f, pose);
    EXPECT_NEAR(pose.scale.x, 3.0f, kTolerance);
}

TEST(AnimationClipTest, SpriteKeysHoldTheirSpriteUntilTheNextKey) {
    AnimationClip clip;
    clip.length = 1.0f;
    auto a = std::make_shared<Sprite>();
    auto b = std::make_shared<Sprite>();
    clip.sprite = {{0.25f, "A", a}, {0.5f, "B", b}};
    struct Case {
        float time;
        const Sprite* expected;
    };
    // Sprites do not blend: B takes over exactly at 0.5. Before the first key, at time 0, the
    // first sprite already shows.
    const std::vector<Case> cases = {
        {0.0f, a.get()}, {0.25f, a.get()}, {0.49f, a.get()}, {0.5f, b.get()}, {1.0f, b.get()}};
    AnimationClip::Pose pose;
    for (const auto& c : cases) {
        clip.Sample(c.time, pose);
        ASSERT_TRUE(pose.hasSprite);
        ASSERT_NE(pose.sprite, nullptr);
        EXPECT_EQ(pose.sprite->get(), c.expected) << c.time;
    }
}

TEST(AnimationClipTest, ClipTimeWrapsALoopAndHoldsAOnceClipAtItsEnds) {
    struct Case {
        bool loop;
        double elapsed;
        float expected;
    };
    // With a length of 2, a loop at 9 s has made four rounds and stands at 1, and -0.5 wraps round
    // to 1.5. A clip that plays once is clamped instead, so 9 gives 2 and -1 gives 0.
    const std::vector<Case> cases = {
        {true, 0.5, 0.5f},  {true, 2.0, 0.0f},  {true, 2.5, 0.5f},
        {true, 9.0, 1.0f},  {true, -0.5, 1.5f}, {false, 0.5, 0.5f},
        {false, 2.0, 2.0f}, {false, 9.0, 2.0f}, {false, -1.0, 0.0f},
    };
    AnimationClip clip = Bounce();
    for (const auto& c : cases) {
        clip.loop = c.loop;
        EXPECT_NEAR(clip.ClipTime(c.elapsed), c.expected, kTolerance) << c.loop << " " << c.elapsed;
    }
    clip.length = 0.0f;
    EXPECT_EQ(clip.ClipTime(3.0), 0.0f) << "a clip without length stays at its start";
}

TEST(AnimationClipTest, TheLastKeyTimeSpansEveryProperty) {
    AnimationClip clip = Bounce();
    EXPECT_FLOAT_EQ(clip.LastKeyTime(), 1.5f);
    // The sprite key lies beyond the clip's length of 2, which shows that the result comes from
    // the keys and not from the length. With no keys at all it is 0.
    clip.sprite = {{3.0f, "S", nullptr}};
    EXPECT_FLOAT_EQ(clip.LastKeyTime(), 3.0f);
    EXPECT_FLOAT_EQ(AnimationClip{}.LastKeyTime(), 0.0f);
}

}  // namespace
}  // namespace engine
