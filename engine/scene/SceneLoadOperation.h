#pragma once

#include "engine/core/AsyncOperation.h"

namespace engine {

// An asynchronous scene load. Progress climbs to 0.9 while the scene is
// prepared and holds there while `allowSceneActivation` is false; once
// allowed, the new scene replaces the current one, progress becomes 1 and
// the operation is done.
class SceneLoadOperation : public AsyncOperation {
public:
    explicit SceneLoadOperation(int buildIndex) : buildIndex_(buildIndex) {}

    bool IsDone() const override { return done_; }
    float Progress() const override { return progress_; }
    int BuildIndex() const { return buildIndex_; }
    // True when the scene could not be built; the operation is still done.
    bool Failed() const { return failed_; }

    bool allowSceneActivation = true;

    // The scene manager's side.
    void SetProgress(float p) { progress_ = p; }
    void Finish(bool ok) {
        progress_ = 1.0f;
        failed_ = !ok;
        done_ = true;
    }

private:
    int buildIndex_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
};

}  // namespace engine
