#pragma once

namespace engine {

class AudioMixer;

// Where mixed sound goes. The audio system pumps its device once a frame, in
// the audio phase, with the frame's real time; the device decides how much to
// mix. The headless device mixes exactly up to real time and throws the
// sound away. A desktop device mixes ahead into the ring its callback thread
// drains (see AudioMixer).
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void Pump(AudioMixer& mixer, double realDelta) = 0;
};

}  // namespace engine
