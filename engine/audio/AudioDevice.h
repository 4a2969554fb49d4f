#pragma once

namespace engine {

class AudioMixer;

// Where mixed sound goes. The audio system pumps its device once a frame, in
// the audio phase, with the frame's real time. The headless device mixes
// there, exactly up to real time (simulated time in headless runs), on the
// game thread. A sound card's device mixes in its own callback, block by
// block as the card asks, and the pump only keeps an eye on the card.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void Pump(AudioMixer& mixer, double realDelta) = 0;
    // How long the device holds sound before it is heard, beyond the output
    // clock (0 when it cannot tell).
    virtual double ReportedLatency() const { return 0.0; }
};

}  // namespace engine
