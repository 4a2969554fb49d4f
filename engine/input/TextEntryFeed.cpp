/*
 * Gathers typing in one list while fields read another; Advance() swaps them, so later input waits
 * for the next call.
 */
#include "engine/input/TextEntryFeed.h"

namespace engine {

void TextEntryFeed::FeedText(std::string_view utf8) {
    if (utf8.empty())
        return;
    fed_.push_back({TextEntryEvent::Kind::Text, std::string(utf8), EditKey::Enter});
}

void TextEntryFeed::FeedComposition(std::string_view utf8) {
    // Empty text is kept here, unlike in FeedText: it tells the field that composing stopped.
    fed_.push_back({TextEntryEvent::Kind::Composition, std::string(utf8), EditKey::Enter});
}

void TextEntryFeed::FeedKey(EditKey key) {
    fed_.push_back({TextEntryEvent::Kind::Key, std::string(), key});
}

void TextEntryFeed::Advance() {
    // Both lists keep their memory: a frame without typing allocates nothing.
    current_.swap(fed_);
    // After the swap this holds the previous frame's events.
    fed_.clear();
}

void TextEntryFeed::Want(glm::vec2 min, glm::vec2 max) {
    wanted_ = true;
    wantedMin_ = min;
    wantedMax_ = max;
}

}  // namespace engine
