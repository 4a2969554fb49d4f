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
    // Reads and checks a data-file scene and gives the builder that makes
    // it, or an empty builder when the file is refused (its faults are in the
    // log). Set by the data layer. Reading happens while the load prepares,
    // before anything of the current scene is touched, so a broken scene
    // file never leaves the player on an empty stage.
    using FileLoader = std::function<SceneBuilder(const SceneEntry&)>;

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
    // The builder of a scene: its code builder, or its file read and
    // checked. Empty when the scene cannot be built.
    SceneBuilder Prepare(const SceneEntry& entry);
    bool Activate(const SceneEntry& entry, const SceneBuilder& builder);

    struct Pending {
        std::shared_ptr<SceneLoadOperation> op;
        int frames = 0;
        SceneBuilder builder;
    };

    Engine& engine_;
    SceneManifest manifest_;
    FileLoader fileLoader_;
    std::vector<Pending> pending_;
    int active_ = -1;
};

}  // namespace engine
