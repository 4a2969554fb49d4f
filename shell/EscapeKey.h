#pragma once

#include <cstdint>

namespace KAV {

// The Escape key as the screens answer it (on a phone the back key arrives
// as the same key): one press is answered once, by the first screen that
// takes it in its frame, so the pause screen the in-play screen opens on a
// press does not close again on that same press.
class EscapeKey {
public:
    static constexpr const char* kName = "Escape";

    // True once per press, in the frame the key went down.
    static bool Take();

private:
    // The press last taken: which engine (a test makes many) and frame.
    static inline std::uint64_t takenEngine_ = 0;
    static inline std::uint64_t takenFrame_ = 0;
};

}  // namespace KAV
