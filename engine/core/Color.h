/*
 * A plain value of four floats, opaque white by default; nothing here clamps a channel.
 */
#pragma once

namespace engine {

// A linear RGBA colour, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // Compares floats exactly, so a rounding difference in one channel makes colours unequal.
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
