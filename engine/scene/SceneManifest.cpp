/*
 * Keeps scene entries in one vector ordered by build index, at most one per index, and looks them
 * up by linear scan.
 */
#include "engine/scene/SceneManifest.h"

#include <algorithm>

namespace engine {

void SceneManifest::Add(SceneEntry entry) {
    auto at = std::lower_bound(entries_.begin(), entries_.end(), entry.buildIndex,
                               [](const SceneEntry& e, int index) { return e.buildIndex < index; });
    // With indices 1, 3 and 5 held, adding 3 overwrites that entry and adding 4 inserts before 5.
    if (at != entries_.end() && at->buildIndex == entry.buildIndex)
        *at = std::move(entry);
    else
        entries_.insert(at, std::move(entry));
}

const SceneEntry* SceneManifest::ByIndex(int buildIndex) const {
    for (const SceneEntry& e : entries_)
        if (e.buildIndex == buildIndex)
            return &e;
    return nullptr;
}

const SceneEntry* SceneManifest::ByName(std::string_view name) const {
    // Names may repeat; the lowest build index wins.
    for (const SceneEntry& e : entries_)
        if (e.name == name)
            return &e;
    return nullptr;
}

}  // namespace engine
