#include "host/FramePacer.h"

namespace KAV::Host {

void FramePacer::Note(double frameSeconds) {
    justFoundOut_ = false;
    if (!windowPaces_ || measured_ >= kProbeFrames)
        return;
    // Counted, not averaged: a slow first frame (loading) says nothing.
    fast_ += frameSeconds < kShortestDisplayFrame ? 1 : 0;
    if (++measured_ < kProbeFrames)
        return;
    if (fast_ * 3 >= measured_ * 2) {
        windowPaces_ = false;
        justFoundOut_ = true;
    }
}

}  // namespace KAV::Host
