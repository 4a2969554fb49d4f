/*
 * Buffers fed input and turns it into one fixed snapshot per frame. The setters write only the fed
 * side: levels, unseen edges and a short queue of edges per finger. Advance() moves that into the
 * values the readers return and clears the edges it used up, so it has to run once per frame
 * before anything is read. Keys and buttons can show a press and a release together, while a
 * finger gives up at most one queued edge per frame.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// These are positions in kAxisNames, which AxisIndex() returns, so both must keep the same order.
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;
constexpr int kMouseX = 2;
constexpr int kMouseY = 3;

bool IsStick(int axis) {
    return axis == kHorizontal || axis == kVertical;
}

bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

// Only a change makes an edge, so a host that repeats "down" for a held key causes no second
// press.
void InputState::Switch::Feed(bool isDown) {
    if (isDown == fedDown)
        return;
    fedDown = isDown;
    if (isDown)
        pressUnseen = true;
    else
        releaseUnseen = true;
}

// Press and release flags are independent of the level. A key fed down and then up between two
// frames has both flags set and fedDown false, so this frame reads down and up true but held
// false.
void InputState::Switch::Advance() {
    down = pressUnseen;
    up = releaseUnseen;
    held = fedDown;
    taken = false;
    pressUnseen = false;
    releaseUnseen = false;
}

void InputState::SetAxis(std::string_view name, float value) {
    const int axis = AxisIndex(name);
    if (axis < 0) {
        Log::Warning("input: no axis named \"" + std::string(name) + "\"; the value is ignored");
        return;
    }
    // A NaN would survive the clamp and would spoil a mouse axis sum, so it is stopped before
    // either.
    if (!std::isfinite(value)) {
        Log::Warning("input: axis \"" + std::string(name) +
                     "\" fed a value that is not a number; ignored");
        return;
    }
    const auto i = static_cast<std::size_t>(axis);
    // A stick level replaces the last one, so 1.5 is stored as 1. Mouse movement adds up, so 0.2
    // and then 0.3 in one frame give 0.5.
    if (IsStick(axis))
        fedAxes_[i] = std::clamp(value, -1.0f, 1.0f);
    else
        fedAxes_[i] += value;
}

void InputState::SetKey(std::string_view name, bool down) {
    if (name.empty()) {
        Log::Warning("input: a key without a name was fed; ignored");
        return;
    }
    for (NamedKey& key : keys_) {
        if (key.name == name) {
            key.state.Feed(down);
            return;
        }
    }
    // A key released before it was ever seen pressed changes nothing.
    if (!down)
        return;
    // Entries are kept after release, so the list grows with the number of distinct names pressed,
    // not with the number of presses.
    keys_.push_back({std::string(name), {}});
    keys_.back().state.Feed(true);
}

void InputState::SetTouch(int id, glm::vec2 position) {
    if (!Finite(position)) {
        Log::Warning("input: touch " + std::to_string(id) +
                     " fed a position that is not a number; ignored");
        return;
    }
    Finger* finger = FindFinger(id);
    if (!finger) {
        fingers_.push_back({});
        finger = &fingers_.back();
        finger->id = id;
    }
    finger->position = position;
    // Only the change from up to down queues an edge; moving a finger that is down just updates
    // its position. A finger whose lift is still waiting is reused here, which queues the new
    // put-down behind that lift.
    if (!finger->fedDown) {
        finger->fedDown = true;
        finger->Note(position);
    }
}

void InputState::Finger::Note(glm::vec2 at) {
    // More taps than the frames can show one by one: the last whole tap
    // waiting gives way to the new edge, so the finger still ends up as fed
    // and the first touch still gets its frames.
    if (unseen == kMaxUnseen)
        unseen -= 2;
    // With four edges waiting, the count drops to 2, the new edge overwrites slot 2 and the count
    // becomes 3. Dropping a pair keeps put-downs and lifts alternating, which AdvanceFinger()
    // relies on to tell them apart.
    unseenAt[static_cast<std::size_t>(unseen++)] = at;
}

// Takes the oldest edge and shifts the rest forward. At least one edge must be waiting, or the
// copy range would be invalid; callers check unseen first.
glm::vec2 InputState::Finger::TakeEdge() {
    const glm::vec2 at = unseenAt[0];
    std::copy(unseenAt.begin() + 1, unseenAt.begin() + unseen, unseenAt.begin());
    --unseen;
    return at;
}

void InputState::ReleaseTouch(int id) {
    Finger* finger = FindFinger(id);
    if (!finger || !finger->fedDown) {
        Log::Warning("input: touch " + std::to_string(id) +
                     " released but it is not down; ignored");
        return;
    }
    finger->fedDown = false;
    finger->Note(finger->position);
}

void InputState::SetMousePosition(glm::vec2 position) {
    if (!Finite(position)) {
        Log::Warning("input: mouse fed a position that is not a number; ignored");
        return;
    }
    // The first position only sets the starting point, as measuring from the origin would read as
    // a huge jump. After that, moving from x 100 to x 120 adds 20 * 0.1 = 2 to "Mouse X".
    if (mouseKnown_) {
        const glm::vec2 moved = position - fedMousePosition_;
        fedAxes_[kMouseX] += moved.x * kMouseAxisPerPixel;
        fedAxes_[kMouseY] += moved.y * kMouseAxisPerPixel;
    }
    fedMousePosition_ = position;
    mouseKnown_ = true;
}

void InputState::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtons) {
        Log::Warning("input: no mouse button " + std::to_string(button) + "; ignored");
        return;
    }
    buttons_[static_cast<std::size_t>(button)].Feed(down);
}

// Goes through the same edges as ordinary feeding, so what was down reads as released in the next
// frame and what was already up gives no release. Mouse movement already gathered is kept.
void InputState::ReleaseAll() {
    for (NamedKey& key : keys_)
        key.state.Feed(false);
    for (Switch& button : buttons_)
        button.Feed(false);
    for (Finger& finger : fingers_) {
        if (!finger.fedDown)
            continue;
        finger.fedDown = false;
        finger.Note(finger.position);
    }
    fedAxes_[kHorizontal] = 0.0f;
    fedAxes_[kVertical] = 0.0f;
}

void InputState::SetFocused(bool focused) {
    // Lost and found again between two frames still counts as lost once:
    // the player was away.
    if (fedFocused_ && !focused)
        focusLostUnseen_ = true;
    fedFocused_ = focused;
}

void InputState::Advance(std::uint64_t frame) {
    // frame_ starts at 0, so without advancedOnce_ a first call for frame 0 would be mistaken for
    // a repeat and skipped.
    if (advancedOnce_ && frame == frame_)
        return;
    advancedOnce_ = true;
    frame_ = frame;
    AdvanceAxes();
    for (NamedKey& key : keys_)
        key.state.Advance();
    for (Switch& button : buttons_)
        button.Advance();
    mousePosition_ = fedMousePosition_;
    focused_ = fedFocused_;
    focusLost_ = focusLostUnseen_;
    focusLostUnseen_ = false;
    AdvanceTouches();
    textEntry_.Advance();
}

void InputState::AdvanceAxes() {
    // The copy must come before the reset, or the frame would read no mouse movement. Stick levels
    // are left in place and carry over.
    axes_ = fedAxes_;
    // Mouse axes are one frame's movement: what was fed is used up.
    fedAxes_[kMouseX] = 0.0f;
    fedAxes_[kMouseY] = 0.0f;
}

// Ended touches go first, so a finger with another put-down waiting finds no current touch and can
// begin a new one this frame. Fingers are dropped last, once they are up and their queue is empty.
void InputState::AdvanceTouches() {
    // An ended touch had its frame.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Finger& finger : fingers_)
        AdvanceFinger(finger);
    std::erase_if(fingers_, [](const Finger& f) { return !f.fedDown && f.unseen == 0; });
}

// Whether a touch is listed for the finger decides what its next edge means. For a tap put down at
// A and lifted at B between frames, the first frame takes A and begins the touch at B, the second
// takes B and ends it with zero delta, and the third removes it.
void InputState::AdvanceFinger(Finger& finger) {
    Touch* touch = FindCurrentTouch(finger.id);
    if (!touch) {
        // Up as far as the frames have seen: the next edge, if any, is a
        // put-down. It begins where the finger went before it lifted again,
        // or where it is now.
        if (finger.unseen == 0)
            return;
        finger.TakeEdge();
        const glm::vec2 at = finger.unseen > 0 ? finger.unseenAt[0] : finger.position;
        touches_.push_back({finger.id, at, glm::vec2(0.0f), TouchPhase::Began, false});
        return;
    }
    // Down: the next edge, if any, is a lift, where the finger was then; a
    // put-down after it waits for a later frame, once this touch has ended.
    const bool lifts = finger.unseen > 0;
    const glm::vec2 at = lifts ? finger.TakeEdge() : finger.position;
    // The delta needs the old position, so it is worked out before the position is overwritten.
    touch->delta = at - touch->position;
    touch->position = at;
    touch->moved = touch->delta != glm::vec2(0.0f);
    if (lifts)
        touch->phase = TouchPhase::Ended;
    else
        touch->phase = touch->moved ? TouchPhase::Moved : TouchPhase::Stationary;
}

int InputState::AxisIndex(std::string_view name) const {
    for (std::size_t i = 0; i < kAxisNames.size(); ++i)
        if (kAxisNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

float InputState::Axis(std::string_view name) const {
    const int axis = AxisIndex(name);
    if (axis >= 0)
        return axes_[static_cast<std::size_t>(axis)];
    // Reads tend to repeat every frame, so names already reported are remembered for the life of
    // this state.
    if (std::find(warnedAxes_.begin(), warnedAxes_.end(), name) == warnedAxes_.end()) {
        warnedAxes_.emplace_back(name);
        Log::Warning("input: no axis named \"" + std::string(name) + "\"; it reads 0");
    }
    return 0.0f;
}

const InputState::Switch* InputState::FindKey(std::string_view name) const {
    for (const NamedKey& key : keys_)
        if (key.name == name)
            return &key.state;
    return nullptr;
}

bool InputState::Key(std::string_view name) const {
    const Switch* key = FindKey(name);
    return key && key->held;
}

bool InputState::KeyDown(std::string_view name) const {
    const Switch* key = FindKey(name);
    return key && key->down;
}

bool InputState::TakeKeyDown(std::string_view name) {
    // Casting const away is sound because this method is not const, so the keys are mutable here.
    // The taken mark lasts until the switch advances.
    Switch* key = const_cast<Switch*>(FindKey(name));
    if (!key || !key->down || key->taken)
        return false;
    key->taken = true;
    return true;
}

bool InputState::KeyUp(std::string_view name) const {
    const Switch* key = FindKey(name);
    return key && key->up;
}

const InputState::Switch* InputState::FindButton(int button) const {
    if (button >= 0 && button < kMouseButtons)
        return &buttons_[static_cast<std::size_t>(button)];
    // One flag covers all bad numbers, so after button 7 is reported a read of button 9 stays
    // silent.
    if (!warnedButton_) {
        warnedButton_ = true;
        Log::Warning("input: no mouse button " + std::to_string(button) + "; it reads up");
    }
    return nullptr;
}

bool InputState::MouseButton(int button) const {
    const Switch* b = FindButton(button);
    return b && b->held;
}

bool InputState::MouseButtonDown(int button) const {
    const Switch* b = FindButton(button);
    return b && b->down;
}

bool InputState::MouseButtonUp(int button) const {
    const Switch* b = FindButton(button);
    return b && b->up;
}

const Touch* InputState::FindTouch(int id) const {
    for (const Touch& t : touches_)
        if (t.id == id)
            return &t;
    return nullptr;
}

// An id matches one touch at most, since AdvanceFinger() adds a touch only when this search finds
// none.
Touch* InputState::FindCurrentTouch(int id) {
    for (Touch& t : touches_)
        if (t.id == id)
            return &t;
    return nullptr;
}

// The pointer is into the vector, so it must not be kept across a call that adds or removes
// fingers.
InputState::Finger* InputState::FindFinger(int id) {
    for (Finger& f : fingers_)
        if (f.id == id)
            return &f;
    return nullptr;
}

}  // namespace engine
