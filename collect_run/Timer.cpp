/*
 * Adds each frame's time to a running total, wraps it, and writes it to the text as whole minutes
 * and seconds, if there is one.
 */
#include "collect_run/Timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/data/Registration.h"

namespace KAV {

void Timer::OnStart() {
    timer = 0.0f;
    Refresh();
}

void Timer::OnUpdate() {
    const float next = timer + engine::Time::Delta();
    timer = next >= kWrap ? 0.0f : next;
    Refresh();
}

void Timer::Refresh() {
    if (!timerText)
        return;
    const int minutes = static_cast<int>(std::floor(timer / 60.0f));
    const int seconds = static_cast<int>(std::floor(std::fmod(timer, 60.0f)));
    char line[32];
    const int length = std::snprintf(line, sizeof line, "总时间: %02d:%02d", minutes, seconds);
    // assign keeps the text's buffer, so the clock costs no allocation a frame.
    timerText->text.assign(line, static_cast<std::size_t>(length));
}

KAV_REGISTER(Timer, "Timer", .Field("timerText", &Timer::timerText));

}  // namespace KAV
