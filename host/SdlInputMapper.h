#pragma once

#include <SDL.h>

#include <bitset>
#include <optional>

#include "engine/input/TextEntryFeed.h"

#include "host/Letterbox.h"

namespace engine {
class InputState;
}

namespace KAV::Host {

// Turns the window's SDL events into the engine's input, the way the phone's
// touch screen and a pad would feed it:
//   - the left mouse button is finger 0 and mouse button 0, right is 1,
//     middle is 2; positions go through the letterbox into screen pixels;
//   - relative mouse motion feeds the "Mouse X" / "Mouse Y" axes;
//   - keys are fed under SDL's key names ("Space", "W", "Left Shift",
//     "Escape", "Up", ...), and WASD and the arrow keys also drive the
//     "Horizontal" / "Vertical" sticks;
//   - the character's actions are fed as keys of their own: either Shift is
//     "Sprint", C "Crouch", Space "Jump", R "Roll" (Escape stays the game's);
//   - while a text field has the keyboard, typed text, an input method's
//     composition and the editing keys go to the field instead;
//   - losing focus releases everything the window holds, so no key sticks
//     down while the player is in another window, and tells the game the
//     player is away (the collect run pauses, as a phone's app does in the
//     background); gaining it back tells it they are here again.
class SdlInputMapper {
public:
    // Mouse positions arrive in window pixels; the letterbox of the window
    // (not of the render target, which may be larger on high-density
    // screens) maps them.
    void SetLetterbox(const Letterbox& letterbox) { letterbox_ = letterbox; }
    const Letterbox& GetLetterbox() const { return letterbox_; }

    // A scripted run is the script's: the window's focus changes (another
    // window opening on a shared display, say) do not reach the game.
    void SetFollowsFocus(bool follows) { followsFocus_ = follows; }

    // Feeds one event; events that are not input are ignored.
    void Feed(const SDL_Event& event, engine::InputState& input);
    // The key that edits a field's text, if `scancode` is one.
    static std::optional<engine::EditKey> EditKeyOf(SDL_Scancode scancode);

private:
    // The stick directions, each held by either of its two keys.
    enum Direction { kLeft, kRight, kUp, kDown, kDirections };

    void FeedKey(const SDL_KeyboardEvent& key, engine::InputState& input);
    void FeedButton(const SDL_MouseButtonEvent& button, engine::InputState& input);
    void FeedMotion(const SDL_MouseMotionEvent& motion, engine::InputState& input);
    void FeedSticks(engine::InputState& input) const;
    void FeedAction(const SDL_KeyboardEvent& key, bool down, engine::InputState& input);
    void FeedFocus(const SDL_WindowEvent& window, engine::InputState& input);
    void ReleaseAll(engine::InputState& input);
    bool HoldsAnything() const;

    Letterbox letterbox_;
    bool followsFocus_ = true;
    bool fingerDown_ = false;
    bool positionKnown_ = false;  // the input state has a mouse position from us
    // Two keys per direction (a letter and an arrow): a bit each.
    unsigned held_[kDirections] = {};
    // The action keys held, a bit each, so that two keys of one action (the
    // two Shifts) release it only when both are up.
    unsigned actionsHeld_ = 0;
    // What the window itself holds down, so that losing the focus releases
    // only that: a script feeding the same input state holds its own.
    std::bitset<SDL_NUM_SCANCODES> keysDown_;
    unsigned buttonsDown_ = 0;
};

}  // namespace KAV::Host
