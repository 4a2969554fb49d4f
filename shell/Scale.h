#pragma once

#include <cstdint>

namespace KAV {

// A dialog's size; its uniform scale factor is the value x 0.5.
enum class Scale : std::int32_t {
    Small = 1,
    Middle = 2,
    Big = 3,
};

constexpr float ScaleFactor(Scale scale) {
    return static_cast<float>(static_cast<std::int32_t>(scale)) * 0.5f;
}

}  // namespace KAV
