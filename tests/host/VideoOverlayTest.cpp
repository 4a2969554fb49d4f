/*
 * Checks what a video overlay lays out for a progress fraction and the seconds left, and which
 * points count as a press on its close button. The tests pick items by position: 2 is the bar, 3
 * its fill, 4 the seconds text, 5 the close button and 6 its label, so a new order breaks them.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "host/VideoOverlay.h"

namespace KAV::Host {
namespace {

TEST(VideoOverlayTest, TheBarFillsWithTheProgressAndTheSecondsLeftAreShownRoundedUp) {
    VideoOverlay overlay;
    const auto& half = overlay.Items(0.5, 2.2);
    // Copied, so the numbers hold whatever the later Items calls do to the list.
    const engine::ScreenRect bar = half[2].rect;
    const engine::ScreenRect fill = half[3].rect;
    EXPECT_FLOAT_EQ(fill.min.x, bar.min.x);
    EXPECT_FLOAT_EQ(fill.max.x - fill.min.x, (bar.max.x - bar.min.x) * 0.5f);
    EXPECT_EQ(half[4].text, "还剩 3 秒");

    // Past the end or before the start the bar stays within itself.
    EXPECT_FLOAT_EQ(overlay.Items(1.7, -1.0)[3].rect.max.x, bar.max.x);
    EXPECT_EQ(overlay.Items(1.7, -1.0)[4].text, "还剩 0 秒");
    EXPECT_FLOAT_EQ(overlay.Items(-0.3, 5.0)[3].rect.max.x, bar.min.x);
}

TEST(VideoOverlayTest, OnlyAPressOnTheCloseButtonClosesTheVideo) {
    VideoOverlay overlay;
    const auto& items = overlay.Items(0.0, 5.0);
    const engine::ScreenRect close = items[5].rect;
    EXPECT_EQ(items[6].text, "关闭");
    EXPECT_TRUE(overlay.HitsClose(close.Center()));
    EXPECT_FALSE(
        overlay.HitsClose({engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f}));
    EXPECT_FALSE(overlay.HitsClose({close.max.x + 1.0f, close.Center().y}));
}

}  // namespace
}  // namespace KAV::Host
