/*
 * Feeds made-up frame times to a FramePacer and checks who ends up pacing: the host, or a display
 * whose vsync really blocks. Each case runs its own frames, then a hundred ordinary 60 Hz ones.
 */
#include "host/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace KAV::Host {
namespace {

TEST(FramePacerTest, TheHostPacesEveryWindowThatDoesNotWaitForTheDisplay) {
    struct Case {
        const char* name;
        bool windowClaimsVsync;
        std::vector<double> frames;  // real seconds each frame took
        bool hostPaces;
    };
    const std::vector<double> spinning(FramePacer::kProbeFrames, 0.0002);
    std::vector<double> realDisplay(FramePacer::kProbeFrames, 1.0 / 60.0);
    std::vector<double> fastDisplay(FramePacer::kProbeFrames, 1.0 / 240.0);
    // A slow first frame (loading) and then a window that never waits.
    std::vector<double> slowStartThenSpinning = spinning;
    // These two frames add 2.5 seconds, which would pull a plain average of the probe far above
    // the 0.2 ms of the frames that follow.
    slowStartThenSpinning[0] = 2.0;
    slowStartThenSpinning[1] = 0.5;
    const std::vector<Case> cases = {
        {"no vsync at all", false, {}, true},
        {"vsync that waits at 60 Hz", true, realDisplay, false},
        {"vsync that waits at 240 Hz", true, fastDisplay, false},
        {"vsync claimed but never waited for", true, spinning, true},
        {"a slow start, then never waiting", true, slowStartThenSpinning, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(c.windowClaimsVsync);
        int foundOut = 0;
        for (const double frame : c.frames) {
            pacer.Note(frame);
            // Asked after every Note, so a report that stayed true would be counted twice.
            foundOut += pacer.JustFoundOut() ? 1 : 0;
        }
        // Long after the probe the decision stands.
        for (int i = 0; i < 100; ++i) {
            pacer.Note(1.0 / 60.0);
            foundOut += pacer.JustFoundOut() ? 1 : 0;
        }
        EXPECT_EQ(pacer.HostPaces(), c.hostPaces);
        // Only a claim of vsync that proved false is news; without the claim there is nothing to
        // find out.
        EXPECT_EQ(foundOut, c.windowClaimsVsync && c.hostPaces ? 1 : 0);
    }
}

}  // namespace
}  // namespace KAV::Host
