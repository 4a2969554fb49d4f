#pragma once

#include <cstdint>

namespace engine {

// Names one state of an engine's structure: which objects exist, their
// parents and sibling order, which are active, which components they carry
// and which of those are enabled or on their way out. Two stamps are equal
// only when they come from the same engine with nothing changed in between,
// so a list built from the structure (the UI's paint order, the sprites to
// draw) can be kept for as long as the stamp it was built at is current.
// Values (positions, colours, sort orders, sprites) are not part of it.
struct StructureStamp {
    std::uint64_t engine = 0;  // 0: taken from no engine (nothing built yet)
    std::uint64_t version = 0;
    friend bool operator==(const StructureStamp&, const StructureStamp&) = default;
};

}  // namespace engine
