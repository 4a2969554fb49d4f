/*
 * Turns playing time into the values a clip gives at that moment. ClipTime folds or clamps elapsed
 * seconds into the clip's length, and Sample looks up the keys around the result, blending vectors
 * and stepping sprites. The lookup is a binary search, so it relies on keys being in time order,
 * which is not checked here.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The first key after `time`; keys are few and sorted, so a binary search
// stays cheap and allocation-free.
template <class Key>
auto After(const std::vector<Key>& keys, float time) {
    return std::upper_bound(keys.begin(), keys.end(), time,
                            [](float t, const Key& key) { return t < key.time; });
}

glm::vec3 SampleVector(const std::vector<AnimationClip::VectorKey>& keys, float time) {
    // With keys at 1, 1 and 2, time 1 lands past both equal keys, so the second one's value
    // applies: that makes the jump.
    const auto next = After(keys, time);
    if (next == keys.begin())
        return keys.front().value;
    if (next == keys.end())
        return keys.back().value;
    const auto& a = *(next - 1);
    const auto& b = *next;
    const float span = b.time - a.time;
    // Keys at 1 and 3 sampled at 1.5 give t = 0.25.
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    return glm::mix(a.value, b.value, t);
}

}  // namespace

float AnimationClip::ClipTime(double elapsed) const {
    if (!std::isfinite(elapsed) || length <= 0.0f)
        return 0.0f;
    if (!loop)
        return static_cast<float>(std::clamp(elapsed, 0.0, static_cast<double>(length)));
    // fmod keeps the sign: -0.5 in a 2 second clip stays -0.5, then becomes 1.5.
    double wrapped = std::fmod(elapsed, static_cast<double>(length));
    if (wrapped < 0.0)
        wrapped += length;
    const float t = static_cast<float>(wrapped);
    // Rounding can land exactly on the length; that moment is the next loop's start.
    return t >= length ? 0.0f : t;
}

void AnimationClip::Sample(float time, Pose& pose) const {
    pose.hasPosition = !position.empty();
    pose.hasRotation = !rotation.empty();
    pose.hasScale = !scale.empty();
    pose.hasSprite = !sprite.empty();
    if (pose.hasPosition)
        pose.position = SampleVector(position, time);
    if (pose.hasRotation)
        pose.rotation = SampleVector(rotation, time);
    if (pose.hasScale)
        pose.scale = SampleVector(scale, time);
    // Cleared first, so a reused pose keeps no pointer from an earlier clip.
    pose.sprite = nullptr;
    if (pose.hasSprite) {
        const auto next = After(sprite, time);
        pose.sprite = next == sprite.begin() ? &sprite.front().sprite : &(next - 1)->sprite;
    }
}

float AnimationClip::LastKeyTime() const {
    float last = 0.0f;
    for (const auto* keys : {&position, &rotation, &scale})
        if (!keys->empty())
            last = std::max(last, keys->back().time);
    if (!sprite.empty())
        last = std::max(last, sprite.back().time);
    return last;
}

}  // namespace engine
