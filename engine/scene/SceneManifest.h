#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// Builds a scene's objects into the engine. Returns false when the scene
// could not be built (the reason is in the log).
using SceneBuilder = std::function<bool(Engine&)>;

struct SceneEntry {
    int buildIndex = 0;
    std::string name;
    std::string file;      // scene data file, when the scene is authored as data
    SceneBuilder builder;  // or a builder registered in code
};

// Maps build indices to scenes.
class SceneManifest {
public:
    // Replaces an entry with the same build index.
    void Add(SceneEntry entry);
    const SceneEntry* ByIndex(int buildIndex) const;
    const SceneEntry* ByName(std::string_view name) const;
    const std::vector<SceneEntry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }

private:
    std::vector<SceneEntry> entries_;  // sorted by build index
};

}  // namespace engine
