#pragma once

#include <cstdint>

namespace engine {

// The engine's clocks for one frame. Every wait in the engine names which of
// these it counts:
//  - game time: advances by delta x time scale; stops while the scale is 0;
//  - real time: advances by the host's frame time whatever the scale;
// The audio-output clock lives with the mixer and keeps running while game
// time is frozen.
struct TimeState {
    double gameTime = 0.0;   // seconds of scaled time since start
    double realTime = 0.0;   // seconds of unscaled time since start
    double delta = 0.0;      // this frame's game-time step (scaled)
    double realDelta = 0.0;  // this frame's real-time step
    double timeScale = 1.0;
    std::uint64_t frameCount = 0;
    double fixedDelta = 0.02;  // physics steps: 50 Hz of game time
};

// Game code reads the clocks of the running engine through these.
class Time {
public:
    static double GameTime();
    static double RealTime();
    static float Delta();        // the frame's game-time step, as game code mostly wants it
    static double DeltaExact();  // the same in double
    static double RealDelta();
    static double Scale();
    static void SetScale(double scale);  // negative values are clamped to 0
    static std::uint64_t FrameCount();
    static double FixedDelta();
};

}  // namespace engine
