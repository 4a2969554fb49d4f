/*
 * Sorts SDL events by type and turns them into calls on the engine's input state, while keeping
 * its own record of what is held. A key press goes to the text field if one wants it; otherwise
 * one key can arrive as a named key, an action and a stick direction at once. The held bits are
 * what let two keys share one action or direction, and they also decide whether losing focus has
 * anything to release. Mouse positions pass through the letterbox, so that has to match the window
 * before mouse events are fed.
 */
#include "host/SdlInputMapper.h"

#include <string_view>

#include "engine/character/CharacterInput.h"
#include "engine/input/InputState.h"

namespace KAV::Host {

namespace {

// Separate bits let either key hold a direction: with A and Left both down the mask is 3, and
// releasing A leaves 2, so the stick stays left.
constexpr unsigned kLetterKey = 1u;
constexpr unsigned kArrowKey = 2u;

// The sticks follow key positions rather than letters, so movement sits
// under the same fingers on every keyboard layout.
struct StickKey {
    SDL_Scancode scancode;
    int direction;
    unsigned bit;
};

}  // namespace

void SdlInputMapper::Feed(const SDL_Event& event, engine::InputState& input) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            FeedKey(event.key, input);
            break;
        case SDL_TEXTINPUT:
            input.TextEntry().FeedText(event.text.text);
            break;
        case SDL_TEXTEDITING:
            input.TextEntry().FeedComposition(event.edit.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            FeedButton(event.button, input);
            break;
        case SDL_MOUSEMOTION:
            FeedMotion(event.motion, input);
            break;
        case SDL_WINDOWEVENT:
            FeedFocus(event.window, input);
            break;
        default:
            break;
    }
}

void SdlInputMapper::FeedKey(const SDL_KeyboardEvent& key, engine::InputState& input) {
    // While a field has the keyboard, keys type: the editing keys (with the
    // system's repeats) go to the field, and no key pressed for typing also
    // moves the character or pauses the game. Releases pass, so nothing held
    // before stays down.
    if (key.state == SDL_PRESSED && input.TextEntry().Wanted()) {
        // A press that edits nothing, such as a letter, is dropped here; its character arrives
        // separately as SDL_TEXTINPUT. Returning before any held bit is set means the later
        // release only clears bits that are already clear.
        if (const auto edit = EditKeyOf(key.keysym.scancode))
            input.TextEntry().FeedKey(*edit);
        return;
    }
    // Auto-repeat is the system typing for a held key; the game sees the key
    // held, not pressed again.
    if (key.repeat != 0)
        return;
    const bool down = key.state == SDL_PRESSED;
    // The range check comes first because bitset::set throws on an index past its size.
    if (key.keysym.scancode >= 0 && key.keysym.scancode < SDL_NUM_SCANCODES)
        keysDown_.set(static_cast<std::size_t>(key.keysym.scancode), down);
    // The name follows the keyboard layout while actions and sticks follow the scancode, so on a
    // French layout the key at SDL_SCANCODE_A is fed as "Q" yet still steers left. SDL gives an
    // empty name to keys it can't name, and those are skipped.
    const char* name = SDL_GetKeyName(key.keysym.sym);
    if (name != nullptr && name[0] != '\0')
        input.SetKey(name, down);
    FeedAction(key, down, input);

    static constexpr StickKey kStickKeys[] = {
        {SDL_SCANCODE_A, kLeft, kLetterKey},  {SDL_SCANCODE_LEFT, kLeft, kArrowKey},
        {SDL_SCANCODE_D, kRight, kLetterKey}, {SDL_SCANCODE_RIGHT, kRight, kArrowKey},
        {SDL_SCANCODE_W, kUp, kLetterKey},    {SDL_SCANCODE_UP, kUp, kArrowKey},
        {SDL_SCANCODE_S, kDown, kLetterKey},  {SDL_SCANCODE_DOWN, kDown, kArrowKey},
    };
    // Each scancode appears once in the table, so the first match ends the search.
    for (const StickKey& stick : kStickKeys) {
        if (stick.scancode != key.keysym.scancode)
            continue;
        if (down)
            held_[stick.direction] |= stick.bit;
        else
            held_[stick.direction] &= ~stick.bit;
        FeedSticks(input);
        return;
    }
}

std::optional<engine::EditKey> SdlInputMapper::EditKeyOf(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_BACKSPACE:
            return engine::EditKey::Backspace;
        case SDL_SCANCODE_DELETE:
            return engine::EditKey::Delete;
        case SDL_SCANCODE_LEFT:
            return engine::EditKey::Left;
        case SDL_SCANCODE_RIGHT:
            return engine::EditKey::Right;
        case SDL_SCANCODE_HOME:
            return engine::EditKey::Home;
        case SDL_SCANCODE_END:
            return engine::EditKey::End;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER:
            return engine::EditKey::Enter;
        case SDL_SCANCODE_ESCAPE:
            return engine::EditKey::Escape;
        default:
            return std::nullopt;
    }
}

// Records the key's own bit, then works out the action's state from all the keys bound to it.
void SdlInputMapper::FeedAction(const SDL_KeyboardEvent& key, bool down,
                                engine::InputState& input) {
    // By key position, like the sticks.
    struct ActionKey {
        SDL_Scancode scancode;
        const char* action;
        unsigned bit;
    };
    static constexpr ActionKey kActionKeys[] = {
        {SDL_SCANCODE_LSHIFT, engine::CharacterInput::kSprintKey, 1u << 0},
        {SDL_SCANCODE_RSHIFT, engine::CharacterInput::kSprintKey, 1u << 1},
        {SDL_SCANCODE_C, engine::CharacterInput::kCrouchKey, 1u << 2},
        {SDL_SCANCODE_SPACE, engine::CharacterInput::kJumpKey, 1u << 3},
        {SDL_SCANCODE_R, engine::CharacterInput::kRollKey, 1u << 4},
    };
    for (const ActionKey& action : kActionKeys) {
        if (action.scancode != key.keysym.scancode)
            continue;
        if (down)
            actionsHeld_ |= action.bit;
        else
            actionsHeld_ &= ~action.bit;
        // With both Shifts down the mask is 3; releasing the left one leaves 2, so "Sprint" is fed
        // as still held. Passing `down` straight on would end the sprint there.
        bool held = false;
        // Compares the text of the names, since comparing the char pointers would only compare
        // addresses.
        for (const ActionKey& other : kActionKeys)
            if (std::string_view(other.action) == action.action)
                held = held || (actionsHeld_ & other.bit) != 0;
        input.SetKey(action.action, held);
        return;
    }
}

void SdlInputMapper::FeedSticks(engine::InputState& input) const {
    // Gives -1, 0 or 1. Opposite directions held together cancel out: 1 - 1 = 0.
    const auto level = [this](int negative, int positive) {
        return (held_[positive] != 0 ? 1.0f : 0.0f) - (held_[negative] != 0 ? 1.0f : 0.0f);
    };
    input.SetAxis("Horizontal", level(kLeft, kRight));
    input.SetAxis("Vertical", level(kDown, kUp));
}

void SdlInputMapper::FeedButton(const SDL_MouseButtonEvent& button, engine::InputState& input) {
    int index = -1;
    switch (button.button) {
        case SDL_BUTTON_LEFT:
            index = 0;
            break;
        case SDL_BUTTON_RIGHT:
            index = 1;
            break;
        case SDL_BUTTON_MIDDLE:
            index = 2;
            break;
        default:
            return;  // side buttons mean nothing to the game
    }
    const bool down = button.state == SDL_PRESSED;
    // One bit per button index, so middle (index 2) is the value 4.
    if (down)
        buttonsDown_ |= 1u << index;
    else
        buttonsDown_ &= ~(1u << index);
    const glm::vec2 position =
        letterbox_.ToScreen(glm::vec2(static_cast<float>(button.x), static_cast<float>(button.y)));
    input.SetMousePosition(position);
    input.SetMouseButton(index, down);
    // Only the left button doubles as a finger.
    if (index != 0)
        return;
    if (down) {
        input.SetTouch(0, position);
        fingerDown_ = true;
    } else if (fingerDown_) {
        // The finger lifts where the button came up.
        input.SetTouch(0, position);
        input.ReleaseTouch(0);
        fingerDown_ = false;
    }
}

void SdlInputMapper::FeedMotion(const SDL_MouseMotionEvent& motion, engine::InputState& input) {
    const glm::vec2 position =
        letterbox_.ToScreen(glm::vec2(static_cast<float>(motion.x), static_cast<float>(motion.y)));
    // The input state turns the change of position into the mouse axes; the
    // first motion, with no position before it, moves them by its own
    // relative motion. Feeding both every time would count each move twice.
    if (!positionKnown_) {
        const glm::vec2 moved = letterbox_.ToScreenDelta(
            glm::vec2(static_cast<float>(motion.xrel), static_cast<float>(motion.yrel)));
        // An axis that didn't move is left alone rather than overwritten with zero.
        if (moved.x != 0.0f)
            input.SetAxis("Mouse X", moved.x * engine::InputState::kMouseAxisPerPixel);
        if (moved.y != 0.0f)
            input.SetAxis("Mouse Y", moved.y * engine::InputState::kMouseAxisPerPixel);
    }
    input.SetMousePosition(position);
    positionKnown_ = true;
    // Drags the finger along with the mouse, but only between a left press and its release.
    if (fingerDown_)
        input.SetTouch(0, position);
}

void SdlInputMapper::FeedFocus(const SDL_WindowEvent& window, engine::InputState& input) {
    // The release happens even when followsFocus_ is off; that flag only controls whether the game
    // is told about the focus. With nothing held here, the input state is left untouched, so keys
    // held by another feeder of it survive.
    if (window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        if (HoldsAnything())
            ReleaseAll(input);
        if (followsFocus_)
            input.SetFocused(false);
    } else if (window.event == SDL_WINDOWEVENT_FOCUS_GAINED && followsFocus_) {
        input.SetFocused(true);
    }
}

// held_ needs no check of its own: FeedKey sets the key's bit in keysDown_ before it sets a stick
// bit, and a release clears both.
bool SdlInputMapper::HoldsAnything() const {
    return fingerDown_ || buttonsDown_ != 0 || keysDown_.any() || actionsHeld_ != 0;
}

// Clears the input state and this class's record together, so the two agree afterwards.
// positionKnown_ stays set, so the next motion is still measured from the last position.
void SdlInputMapper::ReleaseAll(engine::InputState& input) {
    input.ReleaseAll();
    keysDown_.reset();
    buttonsDown_ = 0;
    fingerDown_ = false;
    actionsHeld_ = 0;
    // A left-over bit would skew the next stick key: with kLeft still set, pressing D would give 1
    // - 1 = 0 instead of 1.
    for (unsigned& held : held_)
        held = 0;
}

}  // namespace KAV::Host
