#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include <memory>

#include <SDL.h>

#include "engine/ui/ScreenRect.h"
#include "host/SdlInputMapper.h"
#include "host/SdlSubsystem.h"
#include "host/WindowOptions.h"

namespace engine {
class InputState;
class TextEntryFeed;
}  // namespace engine

namespace KAV::Host {

// The game's window and its OpenGL 3.3 core context: resizable, the game's
// screen letterboxed inside it, presenting in step with the display when
// the driver can. On a machine without a graphics card Mesa's software GL
// draws (under Xvfb, say).
class SdlWindow {
public:
    // Null, with an info line, when there is no display to open a window on.
    static std::unique_ptr<SdlWindow> Create(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Takes every waiting event: input goes to `input` (dropped when null),
    // closing the window (or a quit signal) ends the run. False once the
    // player has asked to quit.
    bool PumpEvents(engine::InputState* input);
    // The same, while something of the desktop's own covers the game (the
    // rewarded-video overlay): mouse presses go to `modalPresses`, in screen
    // pixels, and not to the game.
    bool PumpEvents(engine::InputState* input, std::vector<glm::vec2>* modalPresses);
    // The same for a control of the desktop's own over part of the game:
    // only a press that starts inside `claimed` (screen pixels) goes to
    // `modalPresses`, and the game sees none of its moves or its release;
    // every other press reaches the game.
    bool PumpEvents(engine::InputState* input, std::vector<glm::vec2>* modalPresses,
                    const engine::ScreenRect* claimed);
    bool QuitRequested() const { return quit_; }
    // Whether the last pump took Escape for the desktop's covering overlay
    // (it closes it, as its close button does); the game did not see it.
    bool EscapeTaken() const { return escapeTaken_; }
    // See SdlInputMapper::SetFollowsFocus.
    void SetFollowsFocus(bool follows) { mapper_.SetFollowsFocus(follows); }

    // Between a window and the whole screen (F11 does it too).
    void ToggleFullscreen();

    // Shows what was drawn since the last call (swaps the GL buffers).
    void Present();
    // Makes the window's GL context the current one on this thread.
    void MakeCurrent() const;
    // The drawable's size in pixels (more than the window's points on a
    // high-density display).
    void OutputSize(int& width, int& height) const;

    SDL_Window* Get() const { return window_; }
    // True when Present() waits for the display, so the frame loop need not
    // pace itself.
    bool VsyncActive() const { return vsync_; }
    bool Accelerated() const { return accelerated_; }
    // The mapping mouse positions went through at the last pump.
    const Letterbox& InputLetterbox() const { return mapper_.GetLetterbox(); }

private:
    SdlWindow() = default;
    void UpdateLetterbox();
    void FollowTextEntry(const engine::TextEntryFeed& entry);
    // True when the desktop takes this mouse event (every one when
    // `claimed` is null); a taken left press goes to `presses`.
    bool Claims(const SDL_Event& event, const engine::ScreenRect* claimed,
                std::vector<glm::vec2>& presses);

    std::unique_ptr<SdlSubsystem> video_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
    bool accelerated_ = false;
    bool quit_ = false;
    // A press that began on a claimed area: its moves and release stay ours.
    bool claimedPress_ = false;
    SdlInputMapper mapper_;
    bool escapeTaken_ = false;
};

}  // namespace KAV::Host
