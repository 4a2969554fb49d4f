/*
 * Plays one voice with two heads: main_ is the current sound and tail_ the previous one on its way
 * to silence. Apply compares a new state with main_ and then either adjusts the gains, moves main_
 * into tail_ and starts afresh, or just fades out. MixInto adds both heads to what the buffer
 * already holds, so the caller prepares the buffer. Rendering goes in runs that end where the clip
 * or a glide ends, so that within a run the position simply counts up and the gain rule does not
 * change.
 */
#include "engine/audio/MixVoice.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

// Where a clip is `frames` after `position`; false when a once-only clip
// has ended by then.
bool Advance(const AudioClip& clip, bool loop, std::size_t position, std::uint64_t frames,
             std::size_t& out) {
    const std::uint64_t length = clip.Frames();
    const std::uint64_t at = position + frames;
    if (at < length) {
        out = static_cast<std::size_t>(at);
        return true;
    }
    if (!loop)
        return false;
    out = static_cast<std::size_t>(at % length);
    return true;
}

// In a loop the shorter way may cross the seam: with length 1000, frames 999 and 1 are 998 apart
// directly but only 2 around the end. Both positions must lie within the clip, or length -
// straight could wrap.
std::size_t Distance(std::size_t a, std::size_t b, std::size_t length, bool loop) {
    const std::size_t straight = a > b ? a - b : b - a;
    return loop ? std::min(straight, length - straight) : straight;
}

}  // namespace

// Starts from the current gains, so a glide that interrupts another goes on without a jump.
// rampLeft counts remaining frames; it has nothing to do with the left channel.
void MixVoice::Head::GlideTo(float newLeft, float newRight) {
    targetLeft = newLeft;
    targetRight = newRight;
    if (left == newLeft && right == newRight) {
        rampLeft = 0;
        return;
    }
    rampLeft = kRampFrames;
    stepLeft = (newLeft - left) / static_cast<float>(kRampFrames);
    stepRight = (newRight - right) / static_cast<float>(kRampFrames);
}

void MixVoice::FadeOutMain(std::uint64_t blockStart) {
    if (!main_.active)
        return;
    // A sound that has not begun yet (a start delay) has nothing to fade.
    if (main_.startFrame > blockStart) {
        main_.active = false;
        return;
    }
    // The copy takes over position and current gains, so the fade continues the sound exactly
    // where it was.
    tail_ = main_;
    main_.active = false;
    tail_.fadingOut = true;
    tail_.GlideTo(0.0f, 0.0f);
    // A head already at zero gain gets no glide, and fadingOut is only acted on at the end of one.
    // Left active, a silent looping tail would run forever.
    if (tail_.rampLeft == 0)
        tail_.active = false;
}

// Apply has already ruled out a null or empty clip. A head that is due later than start does not
// count as there, so an earlier start replaces it.
bool MixVoice::AlreadyThere(const VoiceState& state, std::uint64_t start,
                            std::size_t position) const {
    if (!main_.active || main_.clip != state.clip || main_.startFrame > start)
        return false;
    return Distance(main_.position, position, state.clip->Frames(), state.loop) <= kSamePlaceFrames;
}

void MixVoice::Apply(const VoiceState& state, std::uint64_t blockStart) {
    if (!state.sounding || state.clip == nullptr || state.clip->Frames() == 0) {
        FadeOutMain(blockStart);
        return;
    }
    std::uint64_t start = state.anchorFrame;
    std::size_t position = state.anchorPos;
    // A time-locked state anchored at frame 1000, position 0, that arrives for the block at 1480
    // enters the clip at 480; without the lock it enters at 0.
    if (start < blockStart) {
        // The state comes late: a time-locked voice skips ahead to stay in
        // phase, any other begins now where it was asked to.
        if (state.timeLocked &&
            !Advance(*state.clip, state.loop, state.anchorPos, blockStart - start, position)) {
            // The once-only clip would be over by this block, so nothing new begins and only the
            // old sound fades.
            FadeOutMain(blockStart);
            return;
        }
        start = blockStart;
    }
    if (AlreadyThere(state, start, position)) {
        main_.loop = state.loop;
        main_.GlideTo(state.gainLeft, state.gainRight);
        return;
    }
    // Has to be read before FadeOutMain, which clears main_.active.
    const bool wasSounding = main_.active && main_.startFrame <= blockStart;
    FadeOutMain(blockStart);
    // A fresh head has zero gains, which is what makes the GlideTo below a fade-in.
    main_ = Head{};
    main_.clip = state.clip;
    // RenderRun subtracts the position from the clip length without a sign, so a position past the
    // end is pulled back to the last frame.
    main_.position = std::min(position, state.clip->Frames() - 1);
    main_.startFrame = start;
    main_.loop = state.loop;
    main_.active = true;
    // Entering a clip at its very start needs no fade (clips begin from
    // silence); anywhere else, or over another sound, it fades in.
    if (wasSounding || main_.position != 0) {
        main_.GlideTo(state.gainLeft, state.gainRight);
    } else {
        main_.left = main_.targetLeft = state.gainLeft;
        main_.right = main_.targetRight = state.gainRight;
    }
}

void MixVoice::MixInto(float* out, std::size_t frames, std::uint64_t blockStart) {
    if (tail_.active)
        tail_.Render(out, frames, blockStart);
    if (main_.active)
        main_.Render(out, frames, blockStart);
}

void MixVoice::Head::Render(float* out, std::size_t frames, std::uint64_t blockStart) {
    std::size_t done = 0;
    if (startFrame > blockStart) {
        if (startFrame - blockStart >= frames)
            return;
        // A start delay ends on the exact frame: with the block at 4800 and the start at 5000, the
        // first 200 frames are left alone.
        done = static_cast<std::size_t>(startFrame - blockStart);
    }
    // A short looping clip can wrap several times in one block, and a finished fade clears active
    // in the middle of one.
    while (done < frames && active) {
        done += RenderRun(out + done * 2, frames - done);
        if (position < clip->Frames())
            continue;
        if (loop)
            position = 0;
        else
            active = false;  // a once-only clip has ended
    }
}

// Renders up to `frames` frames, stopping early at the clip's end or where
// a glide ends.
std::size_t MixVoice::Head::RenderRun(float* __restrict out, std::size_t frames) {
    std::size_t count = std::min(frames, clip->Frames() - position);
    const bool gliding = rampLeft > 0;
    if (gliding)
        count = std::min(count, rampLeft);
    const int channels = clip->Channels();
    const float* __restrict src =
        clip->Samples().data() + position * static_cast<std::size_t>(channels);
    if (gliding) {
        for (std::size_t i = 0; i < count; ++i) {
            // The gain steps before it is used, so the first frame has already moved and the last
            // one lands on the target.
            left += stepLeft;
            right += stepRight;
            const float l = src[i * static_cast<std::size_t>(channels)];
            const float r = channels == 1 ? l : src[i * 2 + 1];
            out[2 * i] += l * left;
            out[2 * i + 1] += r * right;
        }
        rampLeft -= count;
        if (rampLeft == 0) {
            // Adding the step many times leaves a rounding error. Setting the exact target removes
            // it, and GlideTo depends on that when it compares gains for equality.
            left = targetLeft;
            right = targetRight;
            if (fadingOut)
                active = false;
        }
    } else if (channels == 1) {
        const float gl = left;
        const float gr = right;
        for (std::size_t i = 0; i < count; ++i) {
            out[2 * i] += src[i] * gl;
            out[2 * i + 1] += src[i] * gr;
        }
    } else {
        const float gl = left;
        const float gr = right;
        for (std::size_t i = 0; i < count; ++i) {
            out[2 * i] += src[2 * i] * gl;
            out[2 * i + 1] += src[2 * i + 1] * gr;
        }
    }
    // The position may now equal the clip length; Render wraps it or ends the head before the next
    // run.
    position += count;
    return count;
}

}  // namespace engine
