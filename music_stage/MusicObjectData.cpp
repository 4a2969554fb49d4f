/*
 * Picks clips and dances out of a music object's arrays, either at random or by index. The four
 * methods share two templates, one for each way of choosing, so audio and animation follow the
 * same rules for empty arrays and bad indexes. None of them changes the object or remembers an
 * earlier pick.
 */
#include "music_stage/MusicObjectData.h"

#include "engine/core/Random.h"
#include "engine/data/Registration.h"

namespace KAV {

namespace {

// Range must leave out its upper bound: with three items the draw has to be 0, 1 or 2. The empty
// check comes first because there is no valid index to draw then.
template <class T>
std::shared_ptr<T> RandomElement(const std::vector<std::shared_ptr<T>>& items) {
    if (items.empty())
        return nullptr;
    return items[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(items.size())))];
}

// With two items, indexes 0 and 1 are valid, while -1 and 2 give null.
template <class T>
std::shared_ptr<T> ElementAt(const std::vector<std::shared_ptr<T>>& items, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return nullptr;
    return items[static_cast<std::size_t>(index)];
}

}  // namespace

std::shared_ptr<engine::AudioClip> MusicObjectData::PlayRandomAudio() const {
    return RandomElement(audioClips);
}

std::shared_ptr<engine::AnimationClip> MusicObjectData::PlayRandomAnimation() const {
    return RandomElement(animationClips);
}

std::shared_ptr<engine::AudioClip> MusicObjectData::GetAudioClip(int index) const {
    return ElementAt(audioClips, index);
}

std::shared_ptr<engine::AnimationClip> MusicObjectData::GetAnimationClip(int index) const {
    return ElementAt(animationClips, index);
}

}  // namespace KAV

KAV_REGISTER_RECORD(KAV::MusicObjectData, "MusicObjectData",
                    .Field("id", &KAV::MusicObjectData::id)
                        .Field("sprite_normal", &KAV::MusicObjectData::sprite_normal)
                        .Field("icon_normal", &KAV::MusicObjectData::icon_normal)
                        .Field("icon_selected", &KAV::MusicObjectData::icon_selected)
                        .Field("audioClips", &KAV::MusicObjectData::audioClips)
                        .Field("threshold", &KAV::MusicObjectData::threshold)
                        .Field("duration", &KAV::MusicObjectData::duration)
                        .Field("animationClips", &KAV::MusicObjectData::animationClips)
                        .Field("animatorController", &KAV::MusicObjectData::animatorController));
