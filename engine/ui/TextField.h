#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/UIControl.h"

namespace engine {

class Button;
class Text;
struct TextEntryEvent;

// A line of text the player types, a name say. A click gives it the
// keyboard: it asks the host for text input (and an input method's
// composition shows at the caret until it is committed), typed characters
// go in at the caret, Backspace and Delete take out whole characters (never
// half of a UTF-8 sequence), Left/Right/Home/End move the caret. Enter
// submits, Escape or a press anywhere else cancels and puts back the text
// it had when it took the keyboard.
//
// The text shows on its text component with a caret ("|") while it has the
// keyboard, on one line: as much as fits of it around the caret, "…" where
// it is cut. At most `characterLimit` characters (0: no limit); control
// characters and broken UTF-8 are not typed.
class TextField : public UIControl, public PointerClickHandler {
public:
    static constexpr const char* kCaret = "|";

    // Authored settings.
    std::string text;
    int characterLimit = 0;
    Ref<Text> textComponent;  // empty: the Text on this object
    // A press on this button does not cancel; its click submits (an "OK").
    Ref<Button> submitButton;

    // Enter (or the submit button), with the text; Escape or a press
    // elsewhere after the text was put back.
    Event<const std::string&> onSubmit;
    Event<> onCancel;

    // Gives it the keyboard, as a click does (only while interactable); a
    // field that had it loses it, as if cancelled.
    void Focus();
    void Submit();
    void Cancel();
    bool IsFocused() const;
    // The field that has the keyboard, or null.
    static TextField* Focused();

    // Sets the text (cut to the limit), the caret after it.
    void SetText(std::string_view value);
    std::size_t Caret() const { return caret_; }  // byte offset into `text`
    const std::string& Composition() const { return composition_; }

    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerClick(const PointerEvent& event) override;

    // The number of characters (UTF-8 code points) in `utf8`.
    static std::size_t CharacterCount(std::string_view utf8);
    // About how wide one character (one UTF-8 sequence) is, in ems.
    static float Ems(std::string_view character);

private:
    void Apply(const TextEntryEvent& event);
    void Type(std::string_view utf8);
    void EraseBefore();
    void EraseAfter();
    bool PressedElsewhere() const;
    void Release();
    void Show();

    std::size_t caret_ = 0;
    std::string composition_;
    std::string before_;  // the text when it took the keyboard
    std::string shown_;   // what the text component was last given
    bool changed_ = true;
    std::uint64_t submitToken_ = 0;

    static inline Ref<TextField> focused_;
};

}  // namespace engine
