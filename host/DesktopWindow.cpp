/*
 * Joins an SDL window and a GL renderer to the engine. Events go from the window into the engine's
 * input state; Present draws the engine's frame with the overlay on top of the call, shows it and
 * times it. The destructor logs those timings as one summary line.
 */
#include "host/DesktopWindow.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace KAV::Host {

std::unique_ptr<DesktopWindow> DesktopWindow::Open(engine::Engine& engine,
                                                   const WindowOptions& options) {
    std::unique_ptr<SdlWindow> window = SdlWindow::Create(options);
    if (window == nullptr)
        return nullptr;
    std::unique_ptr<DesktopWindow> desktop(new DesktopWindow(engine, std::move(window)));
    GlRenderer::Options drawing;
    drawing.fontPath = options.fontPath;
    desktop->renderer_ = GlRenderer::Create(std::move(drawing));
    // Returning here destroys the half-built object and closes its window with it, so the caller
    // gets either a window that can be drawn into or null.
    if (desktop->renderer_ == nullptr) {
        engine::Log::Info("window: nothing can draw into it; running without a window");
        return nullptr;
    }
    return desktop;
}

DesktopWindow::DesktopWindow(engine::Engine& engine, std::unique_ptr<SdlWindow> window)
    : engine_(engine), window_(std::move(window)) {}

DesktopWindow::~DesktopWindow() {
    // A single frame has no interval to measure.
    if (frames_ < 2)
        return;
    const double seconds = std::chrono::duration<double>(lastFrame_ - firstFrame_).count();
    if (seconds <= 0.0)
        return;
    char line[160];
    // The rate divides by the gaps between frames, one fewer than the frames: 601 frames over 10
    // seconds make 60.0 a second.
    std::snprintf(line, sizeof line,
                  "window: %llu frames shown in %.1f s, %.1f a second, the longest %.1f ms",
                  static_cast<unsigned long long>(frames_), seconds,
                  static_cast<double>(frames_ - 1) / seconds, longestFrame_ * 1000.0);
    engine::Log::Info(line);
}

// Each overload looks up the input module per call and passes null when the engine has none, so
// the window's events are pumped either way.
bool DesktopWindow::PumpEvents() {
    engine::InputSystem* input = engine_.Module<engine::InputSystem>();
    return window_->PumpEvents(input != nullptr ? &input->State() : nullptr);
}

bool DesktopWindow::PumpEvents(std::vector<glm::vec2>& modalPresses) {
    engine::InputSystem* input = engine_.Module<engine::InputSystem>();
    return window_->PumpEvents(input != nullptr ? &input->State() : nullptr, &modalPresses);
}

bool DesktopWindow::PumpEvents(std::vector<glm::vec2>& claimedPresses,
                               const engine::ScreenRect& claimed) {
    engine::InputSystem* input = engine_.Module<engine::InputSystem>();
    return window_->PumpEvents(input != nullptr ? &input->State() : nullptr, &claimedPresses,
                               &claimed);
}

void DesktopWindow::Draw(std::span<const engine::UIDrawItem> overlay) {
    // GL calls act on the current context, so this must come before the renderer runs. The size is
    // asked for on each draw, so a resized window is followed.
    window_->MakeCurrent();
    int width = 0;
    int height = 0;
    window_->OutputSize(width, height);
    renderer_->DrawFrame(engine_, overlay, width, height);
}

void DesktopWindow::Present(std::span<const engine::UIDrawItem> overlay) {
    Draw(overlay);
    window_->Present();
    // Taken after presenting, so an interval includes any time spent waiting in that call. The
    // first frame only sets the starting point.
    const auto now = std::chrono::steady_clock::now();
    if (frames_ == 0)
        firstFrame_ = now;
    else
        longestFrame_ =
            std::max(longestFrame_, std::chrono::duration<double>(now - lastFrame_).count());
    lastFrame_ = now;
    ++frames_;
}

void DesktopWindow::Present() {
    Present({});
}

}  // namespace KAV::Host
