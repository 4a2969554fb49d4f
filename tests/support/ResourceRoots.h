#pragma once

// The resource roots are process-wide: a fixture that points them at its own
// assets saves them first and gives them back here, so the tests after it
// find the roots they expect.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Resources.h"

namespace kavtest {

// Empties the resource cache, then sets the roots back to `roots`, first one
// first.
inline void RestoreResourceRoots(const std::vector<std::string>& roots) {
    engine::Resources::Clear();
    engine::Resources::SetRoot(roots.front());
    for (std::size_t i = 1; i < roots.size(); ++i)
        engine::Resources::AddRoot(roots[i]);
}

}  // namespace kavtest
