#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

std::shared_ptr<SceneLoadOperation> SceneManager::LoadAsync(int buildIndex) {
    if (!manifest_.ByIndex(buildIndex)) {
        Log::Error("scene load: no scene with build index " + std::to_string(buildIndex));
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>(buildIndex);
    pending_.push_back({op, 0, {}});
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadAsync(std::string_view name) {
    const SceneEntry* entry = manifest_.ByName(name);
    if (!entry) {
        Log::Error("scene load: no scene named \"" + std::string(name) + "\"");
        return nullptr;
    }
    return LoadAsync(entry->buildIndex);
}

bool SceneManager::LoadNow(int buildIndex) {
    const SceneEntry* entry = manifest_.ByIndex(buildIndex);
    if (!entry) {
        Log::Error("scene load: no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    SceneBuilder builder = Prepare(*entry);
    if (!builder) {
        Log::Error("scene \"" + entry->name + "\" could not be built");
        return false;
    }
    return Activate(*entry, builder);
}

std::string SceneManager::ActiveName() const {
    const SceneEntry* entry = manifest_.ByIndex(active_);
    return entry ? entry->name : std::string();
}

void SceneManager::Advance() {
    if (pending_.empty())
        return;
    Pending& head = pending_.front();
    SceneLoadOperation& op = *head.op;
    if (head.frames == 0) {
        // The scene is read while the current one still plays on.
        const SceneEntry* entry = manifest_.ByIndex(op.BuildIndex());
        head.builder = entry ? Prepare(*entry) : SceneBuilder{};
        if (!head.builder) {
            Log::Error("scene load: build index " + std::to_string(op.BuildIndex()) +
                       " could not be built; the current scene stays");
            auto failed = head.op;
            pending_.erase(pending_.begin());
            failed->Finish(false);
            return;
        }
    }
    if (head.frames < kPrepareFrames) {
        ++head.frames;
        // Exactly 0.9 once prepared: in float, 0.9f * 3 / 3 lands just below
        // it, and callers wait for progress >= 0.9 before they allow activation.
        op.SetProgress(static_cast<float>(0.9 * head.frames / kPrepareFrames));
        return;
    }
    if (!op.allowSceneActivation)
        return;  // held at 0.9
    // Take what the head holds: activation may queue further loads.
    auto finished = head.op;
    SceneBuilder builder = std::move(head.builder);
    pending_.erase(pending_.begin());
    const SceneEntry* entry = manifest_.ByIndex(finished->BuildIndex());
    finished->Finish(entry && Activate(*entry, builder));
}

SceneBuilder SceneManager::Prepare(const SceneEntry& entry) {
    // Within one load a broken resource is read and reported once; the next
    // load tries it again (the file may have been mended in between).
    Resources::ForgetRefusals();
    if (entry.builder)
        return entry.builder;
    if (entry.file.empty())
        return [](Engine&) { return true; };  // an empty scene
    if (!fileLoader_) {
        Log::Error("scene load: no loader for scene file \"" + entry.file + "\"");
        return {};
    }
    return fileLoader_(entry);
}

bool SceneManager::Activate(const SceneEntry& entry, const SceneBuilder& builder) {
    engine_.DestroySceneObjects();
    engine_.SetActiveScene(entry.buildIndex);
    active_ = entry.buildIndex;
    engine_.BeginConstruction();
    const bool ok = builder(engine_);
    engine_.EndConstruction();
    if (!ok)
        Log::Error("scene \"" + entry.name + "\" could not be built");
    return ok;
}

}  // namespace engine
