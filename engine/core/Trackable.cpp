#include "engine/core/Trackable.h"

namespace engine {

std::vector<std::uint32_t>& Trackable::Generations() {
    static std::vector<std::uint32_t> generations;
    return generations;
}

std::vector<std::uint32_t>& Trackable::FreeSlots() {
    static std::vector<std::uint32_t> freeSlots;
    return freeSlots;
}

Trackable::Trackable() {
    auto& gens = Generations();
    auto& free = FreeSlots();
    if (free.empty()) {
        slot_ = static_cast<std::uint32_t>(gens.size());
        gens.push_back(1);
    } else {
        slot_ = free.back();
        free.pop_back();
    }
    generation_ = gens[slot_];
}

Trackable::~Trackable() {
    Retire();
}

void Trackable::Retire() {
    if (retired_)
        return;
    retired_ = true;
    // The generation moves on when the target dies, so a stale Ref can never
    // match the slot once it is taken again by a new target.
    auto& gens = Generations();
    ++gens[slot_];
    FreeSlots().push_back(slot_);
}

}  // namespace engine
