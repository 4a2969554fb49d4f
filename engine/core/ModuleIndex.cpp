/*
 * Hands out consecutive indices from zero through one process-wide atomic counter.
 */
#include "engine/core/ModuleIndex.h"

#include <atomic>

namespace engine::detail {

std::size_t NextModuleIndex() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine::detail
