#pragma once

#include <cstddef>

namespace engine::detail {

// A small dense number per module type, handed out on first use, so that an
// engine finds its module of a type with one index instead of a search.
std::size_t NextModuleIndex();

template <class T>
std::size_t ModuleIndex() {
    static const std::size_t index = NextModuleIndex();
    return index;
}

}  // namespace engine::detail
