#pragma once

#include <cstdint>

namespace engine {

// A set of object layers, one bit per layer: bit n is layer n. Queries take
// one to say which layers they may hit.
using LayerMask = std::uint32_t;

constexpr int kLayerCount = 32;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask kNoLayers = 0u;

// The mask of one layer; empty for a number outside 0..31.
constexpr LayerMask LayerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? (LayerMask{1} << layer) : kNoLayers;
}

}  // namespace engine
