#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Something a Ref<T> can point at: scene objects and components. Each one
// holds a slot in a process-wide table; the slot's generation moves on when
// the target dies, which is how a Ref learns that its target is gone without
// the target having to know who refers to it.
class Trackable {
public:
    Trackable();
    virtual ~Trackable();
    Trackable(const Trackable&) : Trackable() {}
    Trackable& operator=(const Trackable&) { return *this; }

    // Ends the target's life for every Ref at once; the memory may go later.
    void Retire();
    bool Retired() const { return retired_; }

    std::uint32_t TrackSlot() const { return slot_; }
    std::uint32_t TrackGeneration() const { return generation_; }

    // True while (slot, generation) names a live target.
    static bool IsLive(std::uint32_t slot, std::uint32_t generation) {
        const auto& gens = Generations();
        return slot < gens.size() && gens[slot] == generation;
    }
    // How many targets are alive (made and not yet retired): what a long
    // run watches to see that scenes and screens leave nothing behind.
    static std::size_t LiveCount() { return Generations().size() - FreeSlots().size(); }

private:
    static std::vector<std::uint32_t>& Generations();
    static std::vector<std::uint32_t>& FreeSlots();

    std::uint32_t slot_;
    std::uint32_t generation_;
    bool retired_ = false;
};

}  // namespace engine
