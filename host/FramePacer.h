#pragma once

namespace KAV::Host {

// Decides whether the frame loop sleeps to keep to its frame time. A window
// whose presenting waits for the display paces the loop itself; one that
// only claims to (some drivers report vsync and never wait) is found out by
// its first frames and from then on paced by the host's own timer.
class FramePacer {
public:
    explicit FramePacer(bool windowPaces) : windowPaces_(windowPaces) {}

    // The real seconds the last frame took, presenting included.
    void Note(double frameSeconds);
    // True when the host must sleep after each frame.
    bool HostPaces() const { return !windowPaces_; }
    // True once, on the frame the window was found not to pace itself.
    bool JustFoundOut() const { return justFoundOut_; }

    // Frames measured before deciding, and the shortest frame a real
    // display gives (500 Hz; displays stop well below). When two thirds of
    // the measured frames are shorter, the window does not pace.
    static constexpr int kProbeFrames = 30;
    static constexpr double kShortestDisplayFrame = 1.0 / 500.0;

private:
    bool windowPaces_;
    bool justFoundOut_ = false;
    int measured_ = 0;
    int fast_ = 0;
};

}  // namespace KAV::Host
