#include <string>

#include "AssetsFolderTest.h"

namespace KAV::Host {
namespace {

// A scene outside the build list: flat ground and a character with the
// desktop's readers, walked by scripted keys.
const char* const kWalkScene = R"({"objects": [
  {"name": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [40, 1, 40]},
   "components": [{"type": "BoxCollider"}]},
  {"name": "Wall", "transform": {"position": [0, 1, -4], "scale": [6, 2, 1]},
   "components": [{"type": "BoxCollider"}]},
  {"name": "Hero", "components": [{"type": "CharacterController"}, {"type": "CharacterInput"}]}
]})";

class SceneFileTest : public AssetsFolderTest {
protected:
    RunResult Run(const std::string& sceneFile, const std::string& script) {
        Write("walk.txt", script);
        return RunGame("--headless --seconds 30 --assets " + Quoted() + " --data-dir '" + dir_ +
                       "/data' --scene-file " + sceneFile + " --script '" + dir_ + "/walk.txt'");
    }
};

TEST_F(SceneFileTest, TheGameStartsInASceneFileAndScriptedKeysWalkTheCharacter) {
    Write("Scenes/Walk.json", kWalkScene);
    // W forwards for a second, then S back into the wall (its face at z = -3.5).
    const RunResult walk = Run("Scenes/Walk.json", R"(wait 0.5
key W down
wait 1
key W up
wait 0.5
expect-position Hero 0,0,3 0.35
key S down
wait 3
key S up
wait 0.3
expect-position Hero 0,0,-3.15 0.05
quit
)");
    EXPECT_EQ(walk.exitCode, 0) << walk.output;
}

TEST_F(SceneFileTest, AMouseDragTurnsTheViewAndWalkingFollowsIt) {
    Write("Scenes/Look.json", R"({"objects": [
      {"name": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [40, 1, 40]},
       "components": [{"type": "BoxCollider"}]},
      {"name": "Hero", "components": [{"type": "CharacterController"}, {"type": "CharacterInput"}]},
      {"name": "View", "components": [{"type": "Camera"},
        {"type": "CharacterCamera", "fields": {"target": "Hero"}}]}
    ]})");
    // 360 pixels to the right at a quarter degree a pixel: a quarter turn,
    // after which forwards is +x.
    const RunResult run = Run("Scenes/Look.json", R"(wait 0.5
drag 800,540 to 1160,540
wait 0.5
key W down
wait 1
key W up
wait 0.5
expect-position Hero 3,0,0 0.4
quit
)");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(SceneFileTest, AScenePathOutsideTheAssetsFolderWorksToo) {
    Write("elsewhere/Walk.json", kWalkScene);
    const RunResult run = Run("'" + dir_ + "/elsewhere/Walk.json'", "wait 0.5\nquit\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(SceneFileTest, AMissingSceneFileIsAStartUpFault) {
    const RunResult run = Run("Scenes/Nowhere.json", "quit\n");
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("no scene file Scenes/Nowhere.json"), std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace KAV::Host
