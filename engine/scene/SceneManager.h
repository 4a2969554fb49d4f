#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/SceneLoadOperation.h"
#include "engine/scene/SceneManifest.h"

namespace engine {

class Engine;

// Loads scenes by build index or name. One scene is active at a time;
// objects marked to survive (and hidden ones) stay across a switch.
class SceneManager {
public:
    // Reads a data-file scene into the engine; set by the data layer.
    using FileLoader = std::function<bool(Engine&, const SceneEntry&)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}

    SceneManifest& Manifest() { return manifest_; }
    void SetFileLoader(FileLoader loader) { fileLoader_ = std::move(loader); }

    // Starts an asynchronous load. Unknown scenes give null and an error line.
    std::shared_ptr<SceneLoadOperation> LoadAsync(int buildIndex);
    std::shared_ptr<SceneLoadOperation> LoadAsync(std::string_view name);
    // Replaces the current scene at once (start-up, tests). False when the
    // scene is unknown or could not be built.
    bool LoadNow(int buildIndex);

    int ActiveBuildIndex() const { return active_; }
    std::string ActiveName() const;
    bool IsLoaded(int buildIndex) const { return active_ == buildIndex && active_ >= 0; }

    // The frame's scene phase: advances the oldest pending load.
    void Advance();

    // Frames a load spends preparing before it reaches 0.9.
    static constexpr int kPrepareFrames = 3;

private:
    bool Activate(const SceneEntry& entry);

    struct Pending {
        std::shared_ptr<SceneLoadOperation> op;
        int frames = 0;
    };

    Engine& engine_;
    SceneManifest manifest_;
    FileLoader fileLoader_;
    std::vector<Pending> pending_;
    int active_ = -1;
};

}  // namespace engine
