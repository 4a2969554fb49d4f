#include "engine/ui/TextField.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/data/Registration.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace engine {

namespace {

// The length of the well-formed UTF-8 sequence starting at `at`, or 0 when
// the bytes there are not one (a stray continuation byte, a cut sequence,
// an overlong form, a surrogate, beyond U+10FFFF).
std::size_t SequenceAt(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned lead = byte(at);
    std::size_t width = 0;
    unsigned lowest = 0;
    unsigned code = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        width = 2;
        code = lead & 0x1F;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        width = 3;
        code = lead & 0x0F;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        width = 4;
        code = lead & 0x07;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (at + width > s.size())
        return 0;
    for (std::size_t i = 1; i < width; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return width;
}

// Room kept for the caret and a "…" at either end.
constexpr float kMarksEms = 2.5f;

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where the character before byte `at` (> 0) begins.
std::size_t PrevBoundary(std::string_view s, std::size_t at) {
    std::size_t start = at - 1;
    while (start > 0 && IsContinuation(s[start]))
        --start;
    return start;
}

// Where the character after the one at byte `at` (< size) begins.
std::size_t NextBoundary(std::string_view s, std::size_t at) {
    std::size_t end = at + 1;
    while (end < s.size() && IsContinuation(s[end]))
        ++end;
    return end;
}

// A name is one line: no control characters.
bool IsControl(std::string_view s, std::size_t at, std::size_t width) {
    const auto lead = static_cast<unsigned char>(s[at]);
    if (width == 1)
        return lead < 0x20 || lead == 0x7F;
    // U+0080..U+009F, the C1 controls: C2 80 .. C2 9F.
    return width == 2 && lead == 0xC2 && static_cast<unsigned char>(s[at + 1]) < 0xA0;
}

}  // namespace

std::size_t TextField::CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8)
        if (!IsContinuation(c))
            ++count;
    return count;
}

TextField* TextField::Focused() {
    return focused_.Get();
}

bool TextField::IsFocused() const {
    return focused_.Get() == this;
}

void TextField::OnCreate() {
    if (!textComponent)
        textComponent = GetComponent<Text>();
    caret_ = text.size();
    if (Button* button = submitButton.Get())
        submitToken_ = button->onClick.AddListener([this] { Submit(); });
    Show();
}

void TextField::OnDestroy() {
    if (Button* button = submitButton.Get())
        button->onClick.RemoveListener(submitToken_);
}

void TextField::OnDisable() {
    // A field that goes away while typed into keeps what was typed so far
    // but gives the keyboard back.
    if (IsFocused())
        Release();
}

void TextField::OnPointerClick(const PointerEvent&) {
    Focus();
}

void TextField::Focus() {
    if (IsFocused() || !IsInteractable())
        return;
    if (TextField* other = focused_.Get())
        other->Cancel();
    focused_ = this;
    before_ = text;
    caret_ = text.size();
    composition_.clear();
    changed_ = true;
    Show();
}

void TextField::Submit() {
    if (!IsFocused())
        return;
    Release();
    onSubmit.Invoke(text);
}

void TextField::Cancel() {
    if (!IsFocused())
        return;
    text = before_;
    caret_ = text.size();
    Release();
    onCancel.Invoke();
}

void TextField::Release() {
    focused_.Reset();
    composition_.clear();
    changed_ = true;
    if (auto* input = GetEngine().Module<InputSystem>())
        input->State().TextEntry().StopWanting();
    Show();
}

void TextField::SetText(std::string_view value) {
    text.clear();
    caret_ = 0;
    Type(value);
    changed_ = true;
    Show();
}

void TextField::OnUpdate() {
    if (!IsFocused())
        return;
    if (!IsInteractable()) {
        Cancel();
        return;
    }
    if (PressedElsewhere()) {
        Cancel();
        return;
    }
    InputSystem* input = GetEngine().Module<InputSystem>();
    if (!input)
        return;
    TextEntryFeed& entry = input->State().TextEntry();
    for (const TextEntryEvent& event : entry.Events()) {
        Apply(event);
        if (!IsFocused())
            return;  // submitted or cancelled
    }
    if (const UIRect* rect = GetComponent<UIRect>()) {
        const ScreenRect bounds = rect->ScreenBounds();
        entry.Want(bounds.min, bounds.max);
    } else {
        entry.Want({0.0f, 0.0f}, {0.0f, 0.0f});
    }
    Show();
}

bool TextField::PressedElsewhere() const {
    const InputSystem* input = GetEngine().Module<InputSystem>();
    if (!input)
        return false;
    const UIRect* own = GetComponent<UIRect>();
    const Button* button = submitButton.Get();
    const UIRect* ok = button ? button->GetComponent<UIRect>() : nullptr;
    for (const Touch& touch : input->State().Touches()) {
        if (touch.phase != TouchPhase::Began)
            continue;
        const bool onField = own && own->ContainsScreenPoint(touch.position);
        const bool onOk =
            ok && button->IsActiveAndEnabled() && ok->ContainsScreenPoint(touch.position);
        if (!onField && !onOk)
            return true;
    }
    return false;
}

void TextField::Apply(const TextEntryEvent& event) {
    switch (event.kind) {
        case TextEntryEvent::Kind::Text:
            composition_.clear();
            Type(event.text);
            break;
        case TextEntryEvent::Kind::Composition:
            composition_.clear();
            // Only what could be typed shows while it is being composed.
            for (std::size_t i = 0; i < event.text.size();) {
                const std::size_t width = SequenceAt(event.text, i);
                if (width == 0) {
                    ++i;
                    continue;
                }
                if (!IsControl(event.text, i, width))
                    composition_.append(event.text, i, width);
                i += width;
            }
            break;
        case TextEntryEvent::Kind::Key:
            // While an input method composes, its own keys edit the
            // composition; the field's text is left alone.
            if (!composition_.empty() && event.key != EditKey::Escape)
                break;
            switch (event.key) {
                case EditKey::Backspace:
                    EraseBefore();
                    break;
                case EditKey::Delete:
                    EraseAfter();
                    break;
                case EditKey::Left:
                    if (caret_ > 0)
                        caret_ = PrevBoundary(text, caret_);
                    break;
                case EditKey::Right:
                    if (caret_ < text.size())
                        caret_ = NextBoundary(text, caret_);
                    break;
                case EditKey::Home:
                    caret_ = 0;
                    break;
                case EditKey::End:
                    caret_ = text.size();
                    break;
                case EditKey::Enter:
                    Submit();
                    return;
                case EditKey::Escape:
                    Cancel();
                    return;
            }
            break;
    }
    changed_ = true;
}

void TextField::Type(std::string_view utf8) {
    std::size_t count = CharacterCount(text);
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t width = SequenceAt(utf8, i);
        if (width == 0) {
            ++i;  // a broken byte is dropped, the rest still typed
            continue;
        }
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit))
            return;
        if (!IsControl(utf8, i, width)) {
            text.insert(caret_, utf8.substr(i, width));
            caret_ += width;
            ++count;
        }
        i += width;
    }
    changed_ = true;
}

void TextField::EraseBefore() {
    if (caret_ == 0)
        return;
    const std::size_t start = PrevBoundary(text, caret_);
    text.erase(start, caret_ - start);
    caret_ = start;
}

void TextField::EraseAfter() {
    if (caret_ >= text.size())
        return;
    text.erase(caret_, NextBoundary(text, caret_) - caret_);
}

// How wide a character is, in ems, by a rule of thumb: the engine does not
// measure glyphs (the host's renderer does), and a field only needs to know
// roughly how much of its text fits on its one line. Ideographs, kana,
// Hangul and emoji take a whole em, the rest about half.
float TextField::Ems(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character.front());
    if (lead < 0x80)
        return 0.55f;
    if (lead < 0xE1)  // two bytes, and U+0800..U+0FFF: Latin, Greek, Cyrillic, ...
        return 0.6f;
    return 1.0f;
}

void TextField::Show() {
    if (!changed_)
        return;
    changed_ = false;
    Text* label = textComponent.Get();
    if (!label)
        return;
    if (caret_ > text.size())
        caret_ = text.size();
    std::string_view before(text.data(), caret_);
    std::string_view after(text.data() + caret_, text.size() - caret_);
    if (!IsFocused()) {
        // Without the keyboard a field shows where its text begins.
        before = {};
        after = text;
    }
    // One line: what fits of the text around the caret, "…" where cut.
    float room = 1e9f;
    if (const UIRect* rect = label->GetComponent<UIRect>(); rect && label->fontSize > 0)
        room = rect->Width() / static_cast<float>(label->fontSize) - kMarksEms;
    float used = 0.0f;
    for (std::size_t i = 0; i < composition_.size();) {
        const std::size_t width = std::max<std::size_t>(1, SequenceAt(composition_, i));
        used += Ems(std::string_view(composition_).substr(i, width));
        i += width;
    }
    std::size_t from = before.size();
    while (from > 0) {
        const std::size_t start = PrevBoundary(before, from);
        const float ems = Ems(before.substr(start, from - start));
        if (used + ems > room)
            break;
        used += ems;
        from = start;
    }
    std::size_t to = 0;
    while (to < after.size()) {
        const std::size_t end = NextBoundary(after, to);
        const float ems = Ems(after.substr(to, end - to));
        if (used + ems > room)
            break;
        used += ems;
        to = end;
    }
    shown_.clear();
    if (from > 0)
        shown_ += "…";
    shown_.append(before.substr(from));
    if (IsFocused()) {
        shown_ += composition_;
        shown_ += kCaret;
    }
    shown_.append(after.substr(0, to));
    if (to < after.size())
        shown_ += "…";
    if (label->text != shown_)
        label->text = shown_;
}

KAV_REGISTER(TextField, "TextField",
             .Extends<UIControl>()
                 .Field("text", &TextField::text)
                 .Field("characterLimit", &TextField::characterLimit)
                 .Field("textComponent", &TextField::textComponent)
                 .Field("submitButton", &TextField::submitButton)
                 .Operation("Focus", &TextField::Focus)
                 .Operation("Submit", &TextField::Submit)
                 .Operation("Cancel", &TextField::Cancel));

}  // namespace engine
