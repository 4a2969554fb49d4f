#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/UIDrawItem.h"

#include "host/GlRenderer.h"
#include "host/SdlWindow.h"
#include "host/WindowOptions.h"

namespace engine {
class Engine;
}

namespace KAV::Host {

// The game on the desktop: a window showing the engine's frame and feeding
// the player's mouse and keys to the engine's input. The frame loop calls
//
//   window->PumpEvents();   // before engine.Frame(): input for the frame
//   engine.Frame(delta);
//   window->Present();      // after it: draws the frame's lists and shows them
//
// Sound is separate (SdlAudioDevice): a run may have a window and no sound
// card, or the other way round.
class DesktopWindow {
public:
    // Null, with an info line, when no window can be opened (no display):
    // the host then runs headless.
    static std::unique_ptr<DesktopWindow> Open(engine::Engine& engine,
                                               const WindowOptions& options);
    // Says how many frames were shown and how fast.
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Feeds the waiting events to the running input system. False once the
    // player has closed the window: the host ends its loop.
    bool PumpEvents();
    // While an overlay of the desktop's own is up: presses go to
    // `modalPresses` (screen pixels) instead of the game.
    bool PumpEvents(std::vector<glm::vec2>& modalPresses);
    // While a control of the desktop's own lies over part of the game:
    // presses inside `claimed` (screen pixels) go to `claimedPresses`, the
    // rest to the game.
    bool PumpEvents(std::vector<glm::vec2>& claimedPresses, const engine::ScreenRect& claimed);
    // True when the last pump, with an overlay covering the game, took
    // Escape for it: the overlay closes, the game never saw the key.
    bool EscapeTaken() const { return window_->EscapeTaken(); }
    // A scripted run keeps the window's focus changes from the game.
    void SetFollowsFocus(bool follows) { window_->SetFollowsFocus(follows); }
    // Draws the draw lists of the engine's last frame and shows them; with
    // vsync this waits for the display's next refresh.
    void Present();
    // The same with `overlay` (the host's own rectangles, images and texts,
    // in screen pixels) drawn last, over the game.
    void Present(std::span<const engine::UIDrawItem> overlay);
    // Draws into the back buffer without showing it (a screenshot reads it).
    void Draw(std::span<const engine::UIDrawItem> overlay);

    // True when Present() keeps the loop in step with the display, so the
    // host need not sleep between frames.
    bool VsyncActive() const { return window_->VsyncActive(); }
    SdlWindow& Window() { return *window_; }
    GlRenderer& Renderer() { return *renderer_; }

private:
    DesktopWindow(engine::Engine& engine, std::unique_ptr<SdlWindow> window);

    engine::Engine& engine_;
    std::unique_ptr<SdlWindow> window_;
    // Frames shown, from the first one on, and the longest gap between two.
    std::uint64_t frames_ = 0;
    std::chrono::steady_clock::time_point firstFrame_;
    std::chrono::steady_clock::time_point lastFrame_;
    double longestFrame_ = 0.0;
    // Declared after the window: its textures and buffers belong to the
    // window's GL context and must go first.
    std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace KAV::Host
