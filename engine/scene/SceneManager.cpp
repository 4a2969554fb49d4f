#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<SceneLoadOperation> SceneManager::LoadAsync(int buildIndex) {
    if (!manifest_.ByIndex(buildIndex)) {
        Log::Error("scene load: no scene with build index " + std::to_string(buildIndex));
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>(buildIndex);
    pending_.push_back({op, 0});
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
    return Activate(*entry);
}

std::string SceneManager::ActiveName() const {
    const SceneEntry* entry = manifest_.ByIndex(active_);
    return entry ? entry->name : std::string();
}

void SceneManager::Advance() {
    if (pending_.empty()) return;
    Pending& head = pending_.front();
    SceneLoadOperation& op = *head.op;
    if (head.frames < kPrepareFrames) {
        ++head.frames;
        op.SetProgress(0.9f * static_cast<float>(head.frames) / kPrepareFrames);
        return;
    }
    if (!op.allowSceneActivation) return;  // held at 0.9
    // Copy what the head holds: activation may queue further loads.
    auto finished = head.op;
    pending_.erase(pending_.begin());
    const SceneEntry* entry = manifest_.ByIndex(finished->BuildIndex());
    finished->Finish(entry && Activate(*entry));
}

bool SceneManager::Activate(const SceneEntry& entry) {
    engine_.DestroySceneObjects();
    engine_.SetActiveScene(entry.buildIndex);
    active_ = entry.buildIndex;
    bool ok = true;
    engine_.BeginConstruction();
    if (entry.builder)
        ok = entry.builder(engine_);
    else if (!entry.file.empty() && fileLoader_)
        ok = fileLoader_(engine_, entry);
    else if (!entry.file.empty()) {
        Log::Error("scene load: no loader for scene file \"" + entry.file + "\"");
        ok = false;
    }
    engine_.EndConstruction();
    if (!ok) Log::Error("scene \"" + entry.name + "\" could not be built");
    return ok;
}

}  // namespace engine
