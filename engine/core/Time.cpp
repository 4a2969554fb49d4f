/*
 * Each call looks up the current engine afresh and reads or changes its clock there, so nothing is
 * cached here and an engine must be current first.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

double Time::GameTime() {
    return Engine::Current().Clock().gameTime;
}
double Time::RealTime() {
    return Engine::Current().Clock().realTime;
}
// Narrows the double step to float, about seven significant digits; long-running sums lose less
// with DeltaExact.
float Time::Delta() {
    return static_cast<float>(Engine::Current().Clock().delta);
}
double Time::DeltaExact() {
    return Engine::Current().Clock().delta;
}
double Time::RealDelta() {
    return Engine::Current().Clock().realDelta;
}
double Time::Scale() {
    return Engine::Current().Clock().timeScale;
}
void Time::SetScale(double scale) {
    Engine::Current().SetTimeScale(scale);
}
std::uint64_t Time::FrameCount() {
    return Engine::Current().Clock().frameCount;
}
double Time::FixedDelta() {
    return Engine::Current().Clock().fixedDelta;
}

}  // namespace engine
