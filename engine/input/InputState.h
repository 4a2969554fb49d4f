#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/TextEntryFeed.h"
#include "engine/input/Touch.h"

namespace engine {

// What the player is doing with keys, sticks, mouse and fingers.
//
// The host (or a test) feeds changes between frames; Advance() brings them
// in at the start of a frame's input phase, and reads then see the same
// state for the whole frame. Edges (a key or button going down or up, a
// touch beginning or ending) last exactly one frame. A press and release fed
// between two frames is not lost: the key reads down and up in the same
// frame, and a touch begins in one frame and ends in the next. A finger fed
// faster than that (a double tap inside one slow frame) plays its touches
// out one edge a frame, so each still begins, ends, and ends where it was.
class InputState {
public:
    // The axes every game may read. "Horizontal" and "Vertical" are stick
    // levels in -1..1 that stay until fed again; "Mouse X" and "Mouse Y" are
    // the mouse movement of one frame.
    static constexpr std::array<std::string_view, 4> kAxisNames{"Horizontal", "Vertical", "Mouse X",
                                                                "Mouse Y"};
    // One mouse-axis unit per ten pixels of movement: a small flick reads like
    // a full stick push, which is what code written for both expects.
    static constexpr float kMouseAxisPerPixel = 0.1f;
    static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle

    // Feeding; every change shows from the next Advance() on.
    // A stick level for "Horizontal"/"Vertical" (clamped to -1..1); for the
    // mouse axes, movement added to the next frame's value.
    void SetAxis(std::string_view name, float value);
    void SetKey(std::string_view name, bool down);
    // Puts finger `id` down at `position`, or moves it there when it is down.
    void SetTouch(int id, glm::vec2 position);
    void ReleaseTouch(int id);
    void SetMousePosition(glm::vec2 position);
    void SetMouseButton(int button, bool down);
    // Lifts every key, button and finger and centres the sticks, as when the
    // window loses focus.
    void ReleaseAll();
    // Whether the player is with the game: a desktop window has the focus, a
    // phone's app is in the foreground. Losing it is an edge of one frame,
    // like a key's; the game may pause on it. The game starts focused.
    void SetFocused(bool focused);

    // Starts frame `frame`: the previous frame's edges end and what was fed
    // since becomes current. Calling it again for the same frame does nothing,
    // so every system that reads input may call it first.
    void Advance(std::uint64_t frame);
    std::uint64_t Frame() const { return frame_; }

    // Reading the current frame.
    float Axis(std::string_view name) const;  // unknown names read 0, with one warning each
    bool Key(std::string_view name) const;    // held this frame
    bool KeyDown(std::string_view name) const;
    // KeyDown for the first caller in the frame only: one press answered
    // once, so a screen that opens on a press does not close again when it
    // reads the same press later in that frame.
    bool TakeKeyDown(std::string_view name);
    bool KeyUp(std::string_view name) const;
    std::span<const Touch> Touches() const { return touches_; }
    const Touch* FindTouch(int id) const;
    glm::vec2 MousePosition() const { return mousePosition_; }
    bool MouseButton(int button) const;
    bool MouseButtonDown(int button) const;
    bool MouseButtonUp(int button) const;
    bool Focused() const { return focused_; }
    bool FocusLost() const { return focusLost_; }  // lost since the last frame

    // Text typed for the field that has the keyboard: fed by the host, read
    // by the field; advanced with the rest.
    TextEntryFeed& TextEntry() { return textEntry_; }
    const TextEntryFeed& TextEntry() const { return textEntry_; }

private:
    // A key or mouse button: what was fed, and what the current frame reads.
    struct Switch {
        bool fedDown = false;
        bool pressUnseen = false;
        bool releaseUnseen = false;
        bool held = false;
        bool down = false;
        bool up = false;
        bool taken = false;  // this frame's press already answered
        void Feed(bool isDown);
        void Advance();
    };
    struct NamedKey {
        std::string name;
        Switch state;
    };
    // A finger as fed, before the frame sees it. The frames see one edge of
    // it each (a touch begins in one frame and ends in a later one), so the
    // edges fed faster than that wait their turn: the put-downs and lifts
    // not yet seen, alternating, each where the finger was when it came.
    struct Finger {
        static constexpr int kMaxUnseen = 4;  // even: two whole taps waiting
        int id = 0;
        glm::vec2 position{0.0f};
        bool fedDown = false;
        int unseen = 0;
        std::array<glm::vec2, kMaxUnseen> unseenAt{};
        void Note(glm::vec2 at);
        glm::vec2 TakeEdge();
    };

    int AxisIndex(std::string_view name) const;
    const Switch* FindKey(std::string_view name) const;
    const Switch* FindButton(int button) const;
    Finger* FindFinger(int id);
    Touch* FindCurrentTouch(int id);
    void AdvanceAxes();
    void AdvanceTouches();
    void AdvanceFinger(Finger& finger);

    std::uint64_t frame_ = 0;
    bool advancedOnce_ = false;

    std::array<float, kAxisNames.size()> axes_{};
    std::array<float, kAxisNames.size()> fedAxes_{};  // stick levels; mouse axes accumulate
    mutable std::vector<std::string> warnedAxes_;

    std::vector<NamedKey> keys_;
    std::array<Switch, kMouseButtons> buttons_{};
    mutable bool warnedButton_ = false;

    glm::vec2 mousePosition_{0.0f};
    glm::vec2 fedMousePosition_{0.0f};
    bool mouseKnown_ = false;

    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;

    bool fedFocused_ = true;
    bool focusLostUnseen_ = false;
    bool focused_ = true;
    bool focusLost_ = false;

    TextEntryFeed textEntry_;
};

}  // namespace engine
