#pragma once

// A first scene for the whole-game tests that hands over to the menu at
// once: the shipped entry object (the bridge and the channel components)
// without its entry screen, whose scene loader loads build index 1 before
// the first frame. The entry object outlives the hand-over as it does after
// the player's consent, so the channel plays rewarded videos on the menu.

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "GameRun.h"

namespace KAV::E2E {

inline std::string WriteEntryScene(const std::filesystem::path& folder) {
    const nlohmann::json start = nlohmann::json::parse(
        ReadWhole(std::filesystem::path(KAV_TEST_ASSETS_DIR) / "Scenes" / "Start.json"));
    nlohmann::json entry;
    for (const auto& object : start["objects"])
        if (object.value("name", "") == "GameEntry")
            entry = object;
    for (auto& child : entry["children"])
        if (child.value("name", "") == "Canvas")
            child = {{"name", "Canvas"}};
    entry["children"].push_back({{"name", "Enter"},
                                 {"components",
                                  {{{"type", "ActionMonoLife"},
                                    {"fields",
                                     {{"StartAction",
                                       {{{"target", "GameEntry/SceneMgr"},
                                         {"component", "SceneComponent"},
                                         {"operation", "LoadSceneAsync"},
                                         {"argument", 1}}}}}}}}}});
    const std::string path = (folder / "Entry.json").string();
    std::ofstream(path) << nlohmann::json{{"objects", {entry}}}.dump(2);
    return path;
}

}  // namespace KAV::E2E
