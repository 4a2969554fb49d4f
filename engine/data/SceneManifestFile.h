#pragma once

#include <string>
#include <vector>

#include "engine/scene/SceneManifest.h"

namespace engine {

class FaultList;

// The scene manifest, <assets>/scenes.json:
//   {"scenes": [{"buildIndex": 0, "name": "Start", "file": "Scenes/Start.json"}, ...]}
// Scene files are named relative to the assets folder and must lie inside it.
class SceneManifestFile {
public:
    // Reads the manifest into `entries` (their files made into paths under
    // `assetsDir`); false when it has faults, `entries` then untouched.
    static bool Read(const std::string& file, const std::string& assetsDir,
                     std::vector<SceneEntry>& entries, FaultList& faults);

    // Replaces `manifest`'s entries with the file's; false (faults as error
    // lines, manifest untouched) when the file is refused.
    static bool Load(const std::string& file, const std::string& assetsDir,
                     SceneManifest& manifest);
};

}  // namespace engine
