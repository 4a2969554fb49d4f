/*
 * Checks the mapping between a window, whose y runs down from the top left, and the game's screen,
 * whose y runs up from the bottom left. The picture keeps its shape, takes the largest scale that
 * fits and is centred, with bars filling the rest.
 */
#include "host/Letterbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KAV::Host {
namespace {

void ExpectPoint(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(LetterboxTest, AWindowOfTheGamesShapeShowsTheWholeScreenWithoutBars) {
    const Letterbox box(960, 540, 1920, 1080);
    EXPECT_FLOAT_EQ(box.Scale(), 0.5f);
    ExpectPoint(box.Origin(), {0, 0});
    ExpectPoint(box.Size(), {960, 540});
}

// The y axis turns over: window y 270 is 270 above the bottom edge, and at scale 0.5 that is
// screen y 540.
TEST(LetterboxTest, TheWindowsTopLeftIsTheScreensTopLeftAndItsBottomRightTheScreensBottomRight) {
    const Letterbox box(960, 540, 1920, 1080);
    ExpectPoint(box.ToScreen({0, 0}), {0, 1080});
    ExpectPoint(box.ToScreen({960, 540}), {1920, 0});
    ExpectPoint(box.ToScreen({480, 270}), {960, 540});
    ExpectPoint(box.ToScreen({0, 540}), {0, 0});
}

// The height limits the scale to 1, though the width would allow 1.25; the spare 480 pixels are
// split into two bars of 240.
TEST(LetterboxTest, AWiderWindowGetsBarsLeftAndRight) {
    const Letterbox box(2400, 1080, 1920, 1080);
    EXPECT_FLOAT_EQ(box.Scale(), 1.0f);
    ExpectPoint(box.Origin(), {240, 0});
    ExpectPoint(box.ToScreen({240, 1080}), {0, 0});
    ExpectPoint(box.ToScreen({2160, 0}), {1920, 1080});
}

TEST(LetterboxTest, ATallerWindowGetsBarsAboveAndBelow) {
    const Letterbox box(1920, 1440, 1920, 1080);
    EXPECT_FLOAT_EQ(box.Scale(), 1.0f);
    ExpectPoint(box.Origin(), {0, 180});
    ExpectPoint(box.ToScreen({960, 180}), {960, 1080});
    ExpectPoint(box.ToScreen({0, 1260}), {0, 0});
}

// Width limits the scale here, so the picture is about 563.06 high and half the spare height is
// about 218.47, which needs rounding.
TEST(LetterboxTest, BarsStartOnWholePixels) {
    const Letterbox box(1001, 1000, 1920, 1080);
    EXPECT_EQ(box.Origin().x, std::floor(box.Origin().x));
    EXPECT_EQ(box.Origin().y, std::floor(box.Origin().y));
    EXPECT_NEAR(box.Size().x, 1001.0f, 1e-3f);
}

// Points are not clamped: window y 100 is 80 above the picture's top at 180, so it maps to 1160.
TEST(LetterboxTest, PointsOnTheBarsMapOutsideTheScreen) {
    const Letterbox box(1920, 1440, 1920, 1080);
    EXPECT_FALSE(box.Shows({960, 100}));
    EXPECT_GT(box.ToScreen({960, 100}).y, 1080.0f);
    EXPECT_FALSE(box.Shows({960, 1300}));
    EXPECT_LT(box.ToScreen({960, 1300}).y, 0.0f);
    EXPECT_TRUE(box.Shows({960, 720}));
}

TEST(LetterboxTest, AScreenPointMappedToTheWindowAndBackIsTheSamePoint) {
    const Letterbox box(1366, 768, 1920, 1080);
    for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(1920, 1080), glm::vec2(123.5f, 987.25f)})
        ExpectPoint(box.ToScreen(box.ToOutput(p)), p);
}

// A movement is scaled and turned over but not shifted by the origin: (10, -5) at scale 0.5 gives
// (20, 10).
TEST(LetterboxTest, MovingUpTheWindowIsMovingUpTheScreenInScreenPixels) {
    const Letterbox box(960, 540, 1920, 1080);
    ExpectPoint(box.ToScreenDelta({10, -5}), {20, 10});
}

// A window of no size would give a scale of 0 and a division by it, so the scale must stay
// positive.
TEST(LetterboxTest, AMinimisedWindowMapsToFiniteNumbers) {
    const Letterbox box(0, 0, 1920, 1080);
    const glm::vec2 p = box.ToScreen({5, 5});
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_TRUE(std::isfinite(p.y));
    EXPECT_GT(box.Scale(), 0.0f);
}

}  // namespace
}  // namespace KAV::Host
