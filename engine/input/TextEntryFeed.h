#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// The keys that edit text rather than play the game.
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Enter, Escape };

// One thing the player did to the text being typed, in the order done.
struct TextEntryEvent {
    enum class Kind {
        Text,         // characters typed (UTF-8), whole
        Composition,  // what an input method is composing now; "" when it stopped
        Key,          // an editing key, repeats included
    };
    Kind kind = Kind::Text;
    std::string text;
    EditKey key = EditKey::Enter;
};

// Typed text for the field that has the keyboard. The host feeds what its
// window's text input delivers (committed characters, the input method's
// composition, editing keys with their repeats); Advance() makes what was
// fed since the last frame this frame's events, so every field reads them
// in the frame after they happened, like every other input.
//
// The other way round, a focused field asks for text input and says where
// it is, so the host can start its window's text input (and place an input
// method's candidate box next to the field).
class TextEntryFeed {
public:
    void FeedText(std::string_view utf8);
    void FeedComposition(std::string_view utf8);
    void FeedKey(EditKey key);

    void Advance();
    std::span<const TextEntryEvent> Events() const { return current_; }

    // Asked for by the field that has the keyboard, every frame it has it;
    // `min`/`max` the field's screen rectangle (pixels, origin bottom-left).
    void Want(glm::vec2 min, glm::vec2 max);
    void StopWanting() { wanted_ = false; }
    bool Wanted() const { return wanted_; }
    glm::vec2 WantedMin() const { return wantedMin_; }
    glm::vec2 WantedMax() const { return wantedMax_; }

private:
    std::vector<TextEntryEvent> fed_;
    std::vector<TextEntryEvent> current_;
    bool wanted_ = false;
    glm::vec2 wantedMin_{0.0f};
    glm::vec2 wantedMax_{0.0f};
};

}  // namespace engine
