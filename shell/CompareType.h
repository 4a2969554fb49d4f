#pragma once

#include <cstdint>

namespace KAV {

// How an annotated field's controlling field compares with a value.
enum class CompareType : std::int32_t {
    Equal = 0,
    NonEqual = 1,
    Less = 2,
    LessEqual = 3,
    More = 4,
    MoreEqual = 5,
};

}  // namespace KAV
