/*
 * Checks how clip and controller files become objects, from the JSON text to a performer that
 * moves. Tests write their files below a temporary resource root and load them by path without the
 * extension. Good files are compared value by value; faulty ones must give null and a log line
 * naming the file, the place and the reason. The resource root and the loaded resources are shared
 * by the whole process, so the fixture clears and restores them around each test.
 */
#include "engine/anim/AnimationLoader.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Resources.h"
#include "engine/render/SpriteDisplay.h"
#include "engine/testing/TestEngine.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test gets a resources folder of its own with two performer sprites.
class AnimationLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the six X's in this buffer, which is why the string
        // must be changeable and why the root is read back from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "kav-anim-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        previousRoot_ = Resources::Root();
        // Resources loaded earlier could otherwise answer for the same paths, as several tests
        // write a different file under a name already used, or use the same sprites from another
        // folder.
        Resources::Clear(true);
        Resources::SetRoot(root_.string());
        AnimationLoader::Register();
        WritePng("Performers/Singer_0.png");
        WritePng("Performers/Singer_1.png");
    }
    void TearDown() override {
        // Clearing comes before the old root returns, so that nothing loaded from the temporary
        // folder can still be found once the folder is gone.
        Resources::Clear(true);
        Resources::SetRoot(previousRoot_);
        // With an error code the removal reports failure instead of throwing, so leftovers on disk
        // do not fail a test that passed.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void WritePng(const std::string& relative) {
        const fs::path file = root_ / relative;
        fs::create_directories(file.parent_path());
        const unsigned char pixels[4 * 4 * 4] = {};
        // The image is 4 × 4 pixels of four bytes, so a row takes 16 bytes. The writer returns 0
        // on failure, and a sprite missing here would later look like a loader fault.
        ASSERT_NE(stbi_write_png(file.c_str(), 4, 4, 4, pixels, 16), 0);
    }
    void Write(const std::string& relative, const std::string& text) {
        const fs::path file = root_ / relative;
        fs::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before a test loads it.
        std::ofstream(file, std::ios::binary) << text;
    }

    TestEngine t;
    fs::path root_;
    std::string previousRoot_;
};

// The length of 2 is longer than the last key at 1.5, so a loader that took the length from the
// keys would be noticed.
const char* const kDance = R"({
  "type": "AnimationClip",
  "name": "Dance One",
  "loop": false,
  "length": 2,
  "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0.5, 0]}],
  "rotation": [{"time": 0, "value": [0, 0, -10]}, {"time": 1.5, "value": [0, 0, 10]}],
  "scale": [{"time": 0.5, "value": [1, 1.2, 1]}],
  "sprite": [{"time": 0, "sprite": "Performers/Singer_0"}, {"time": 0.5, "sprite": "Performers/Singer_1"}]
})";

TEST_F(AnimationLoaderTest, AClipFileGivesItsKeysWithSpritesResolved) {
    Write("Anim/Dance1.json", kDance);
    auto clip = Resources::Load<AnimationClip>("Anim/Dance1");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "Dance One");
    EXPECT_FALSE(clip->loop);
    EXPECT_FLOAT_EQ(clip->length, 2.0f);
    ASSERT_EQ(clip->position.size(), 2u);
    EXPECT_EQ(clip->position[1].time, 1.0f);
    EXPECT_EQ(clip->position[1].value, glm::vec3(0, 0.5f, 0));
    ASSERT_EQ(clip->rotation.size(), 2u);
    EXPECT_EQ(clip->rotation[0].value, glm::vec3(0, 0, -10));
    ASSERT_EQ(clip->scale.size(), 1u);
    EXPECT_EQ(clip->scale[0].time, 0.5f);
    ASSERT_EQ(clip->sprite.size(), 2u);
    // A sprite key keeps the path it was written with next to the loaded sprite. That sprite has
    // to be the same object a direct load gives, not a second copy.
    EXPECT_EQ(clip->sprite[1].path, "Performers/Singer_1");
    EXPECT_EQ(clip->sprite[1].sprite, Resources::Load<Sprite>("Performers/Singer_1"));
    EXPECT_EQ(clip->sprite[1].sprite->name, "Singer_1");
}

TEST_F(AnimationLoaderTest, AClipLeftMostlyEmptyLoopsOverItsKeysAndIsNamedAfterItsFile) {
    // Only a type and two rotation keys are given. The length then comes from the last key, 0.75
    // s, looping is on, and the name is the file's name without folder and extension.
    Write(
        "Anim/Sway.json",
        R"({"type":"AnimationClip","rotation":[{"time":0,"value":[0,0,0]},{"time":0.75,"value":[0,0,5]}]})");
    auto clip = Resources::Load<AnimationClip>("Anim/Sway");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "Sway");
    EXPECT_TRUE(clip->loop);
    EXPECT_FLOAT_EQ(clip->length, 0.75f);
    EXPECT_TRUE(clip->position.empty());
}

TEST_F(AnimationLoaderTest, AControllerTakesClipsByPathOrWrittenInline) {
    // The clip file has to exist before the controller is loaded, because loading a controller
    // also loads the clips it names by path.
    Write("Anim/Dance1.json", kDance);
    Write("Anim/PerformerIdle.json", R"({
      "type": "AnimatorController",
      "name": "Performer Idle",
      "defaultState": "Dance",
      "states": [
        {"name": "Idle", "clip": {"loop": true, "scale": [{"time": 0, "value": [1, 1, 1]}]}},
        {"name": "Dance", "clip": "Anim/Dance1", "speed": 1.5}
      ]
    })");
    auto controller = Resources::Load<AnimatorController>("Anim/PerformerIdle");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->name, "Performer Idle");
    ASSERT_EQ(controller->states.size(), 2u);
    // Idle comes first in the list, so getting Dance here shows that the written default is
    // followed.
    EXPECT_EQ(controller->Default()->name, "Dance");
    const AnimatorController::State* dance = controller->Find("Dance");
    ASSERT_NE(dance, nullptr);
    EXPECT_FLOAT_EQ(dance->speed, 1.5f);
    // Comparing pointers proves that the controller holds the shared clip and not a copy read for
    // itself.
    EXPECT_EQ(dance->clip, Resources::Load<AnimationClip>("Anim/Dance1"))
        << "shared with other users";
    const AnimatorController::State* idle = controller->Find("Idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->clip->name, "Idle") << "an inline clip is named after its state";
    // A state written without a speed plays at 1.
    EXPECT_FLOAT_EQ(idle->speed, 1.0f);
    // Asking for a state that does not exist gives null and not the default state.
    EXPECT_EQ(controller->Find("Bow"), nullptr);
}

TEST_F(AnimationLoaderTest, ALoadedControllerDrivesAnAnimator) {
    Write("Anim/Dance1.json", kDance);
    // No default state is written, so the animator has to start with the only state there is.
    Write(
        "Anim/Performer.json",
        R"({"type":"AnimatorController","states":[{"name":"Dance","clip":"Anim/Dance1","speed":2}]})");
    auto controller = Resources::Load<AnimatorController>("Anim/Performer");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->name, "Performer");
    // An eighth of a second is exact in binary. Four frames make 0.5 s, and the state's speed of 2
    // turns that into 1 s of clip time.
    t.SetFrameTime(0.125);
    SceneObject* performer = t.Create("Performer");
    auto* display = performer->AddComponent<SpriteDisplay>();
    // The controller is in place before the first step, so all four frames count towards the clip.
    performer->AddComponent<Animator>()->controller = controller;
    t.Step(4);  // half a second of game time at double speed: a second into the clip
    // At 1 s the position track reaches its last key, y = 0.5, and the sprite track has been on
    // its second key since 0.5 s. The sprite arrives in the display component on the same object.
    EXPECT_NEAR(performer->LocalPosition().y, 0.5f, 1e-5f);
    EXPECT_EQ(display->sprite, Resources::Load<Sprite>("Performers/Singer_1"));
}

// One faulty file: a label for failure messages, the text to load, and a part of the log line that
// must come out of it.
struct BrokenFile {
    std::string name;
    std::string json;
    std::string fault;
};

TEST_F(AnimationLoaderTest, BrokenClipFilesAreRefusedWithALineSayingWhereAndWhy) {
    // A correct key to splice into the cases, so that the fault under test is the one the loader
    // meets.
    const std::string k0 = R"({"time":0,"value":[0,0,0]})";
    // The cases go from the file as a whole down to single values, and the expected text starts
    // with the place where there is one: "position[0].time" is the time of the first position key.
    // Keys out of order are reported at the later one, index 1. A written length of 0.5 with a key
    // at 1 is refused, although leaving the length out would have been fine.
    const std::vector<BrokenFile> cases = {
        {"not JSON", R"({"type":"AnimationClip",)", "not valid JSON"},
        {"not an object", R"([1, 2, 3])", "expected a clip object"},
        {"no type", R"({"position":[)" + k0 + "]}", "missing \"type\": \"AnimationClip\""},
        {"another type", R"({"type":"AnimatorController"})", "type: expected \"AnimationClip\""},
        {"unknown field", R"({"type":"AnimationClip","posiiton":[]})",
         "unknown field \"posiiton\""},
        {"loop as text", R"({"type":"AnimationClip","loop":"yes"})",
         "loop: expected true or false"},
        {"negative length", R"({"type":"AnimationClip","length":-1})",
         "length: expected seconds, at least 0"},
        {"name not text", R"({"type":"AnimationClip","name":3})", "name: expected text"},
        {"track not a list", R"({"type":"AnimationClip","scale":{"time":0}})",
         "scale: expected a list of keys"},
        {"key not an object", R"({"type":"AnimationClip","scale":[[0,1,1,1]]})",
         "scale[0]: expected"},
        {"key without time", R"({"type":"AnimationClip","position":[{"value":[0,0,0]}]})",
         "position[0]: missing \"time\""},
        {"key without value", R"({"type":"AnimationClip","position":[{"time":0}]})",
         "position[0]: missing \"value\""},
        {"time as text", R"({"type":"AnimationClip","position":[{"time":"0","value":[0,0,0]}]})",
         "position[0].time: expected seconds"},
        {"negative time", R"({"type":"AnimationClip","rotation":[{"time":-0.5,"value":[0,0,0]}]})",
         "rotation[0].time: expected seconds, at least 0"},
        {"value of two numbers",
         R"({"type":"AnimationClip","position":[{"time":0,"value":[0,0]}]})",
         "position[0].value: expected [x, y, z]"},
        {"value with text", R"({"type":"AnimationClip","position":[{"time":0,"value":[0,"a",0]}]})",
         "position[0].value: expected [x, y, z]"},
        {"unknown key field",
         R"({"type":"AnimationClip","position":[{"time":0,"value":[0,0,0],"ease":1}]})",
         "position[0]: unknown field \"ease\""},
        {"keys out of order",
         R"({"type":"AnimationClip","position":[{"time":1,"value":[0,0,0]},)" + k0 + "]}",
         "position[1].time: comes before the key ahead of it"},
        {"key after the length",
         R"({"type":"AnimationClip","length":0.5,"position":[{"time":1,"value":[0,0,0]}]})",
         "length: is shorter than the last key's time"},
        {"sprite key without sprite", R"({"type":"AnimationClip","sprite":[{"time":0}]})",
         "sprite[0]: missing \"sprite\""},
        {"sprite path not text", R"({"type":"AnimationClip","sprite":[{"time":0,"sprite":5}]})",
         "sprite[0].sprite: expected a sprite's resource path"},
        {"missing sprite",
         R"({"type":"AnimationClip","sprite":[{"time":0,"sprite":"Performers/Nobody"}]})",
         "sprite[0].sprite: sprite \"Performers/Nobody\" could not be loaded"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A path of its own for each case keeps the result of an earlier load from answering for
        // this one.
        const std::string path = "Broken/Clip" + std::to_string(i);
        Write(path + ".json", cases[i].json);
        // Several cases expect similar words, so the log is emptied to make sure a match comes
        // from this file.
        t.Log().Clear();
        EXPECT_EQ(Resources::Load<AnimationClip>(path), nullptr) << cases[i].name;
        // The bracket after the quoted path is part of the check: for a resource read from disk,
        // more about its origin follows there.
        EXPECT_TRUE(t.Log().Contains("animation clip \"" + path + "\" ("))
            << cases[i].name << ": names the file";
        EXPECT_TRUE(t.Log().Contains(cases[i].fault)) << cases[i].name << ": " << cases[i].fault;
    }
}

TEST_F(AnimationLoaderTest, BrokenControllerFilesAreRefusedWithALineSayingWhereAndWhy) {
    Write("Anim/Dance1.json", kDance);
    // The type is right, but the loop flag is a number, so this clip is refused when loaded. A
    // controller that refers to it must then be refused as well, just like one whose clip is not
    // there.
    Write("Anim/Broken.json", R"({"type":"AnimationClip","loop":1})");
    // A complete, correct state. The cases use it to leave just one thing wrong, and the duplicate
    // case simply lists it twice.
    const std::string dance = R"({"name":"Dance","clip":"Anim/Dance1"})";
    // A fault inside an inline clip is reported with the way through the controller in front, as
    // in "states[0].clip.rotation[0].time". Of two states with the same name the second is named,
    // index 1. A missing list of states and an empty one are both refused, with different
    // messages.
    const std::vector<BrokenFile> cases = {
        {"not JSON", "{", "not valid JSON"},
        {"not an object", R"("states")", "expected a JSON object"},
        {"no type", R"({"states":[)" + dance + "]}", "missing \"type\": \"AnimatorController\""},
        {"another type", R"({"type":"AnimationClip","states":[)" + dance + "]}",
         "type: expected \"AnimatorController\""},
        {"unknown field", R"({"type":"AnimatorController","stats":[]})", "unknown field \"stats\""},
        {"no states", R"({"type":"AnimatorController"})", "missing \"states\""},
        {"empty states", R"({"type":"AnimatorController","states":[]})",
         "states: expected a list of states"},
        {"state not an object", R"({"type":"AnimatorController","states":["Dance"]})",
         "states[0]: expected"},
        {"state without name", R"({"type":"AnimatorController","states":[{"clip":"Anim/Dance1"}]})",
         "states[0]: missing \"name\""},
        {"state with empty name",
         R"({"type":"AnimatorController","states":[{"name":"","clip":"Anim/Dance1"}]})",
         "states[0].name: expected a state name"},
        {"state without clip", R"({"type":"AnimatorController","states":[{"name":"Dance"}]})",
         "states[0]: missing \"clip\""},
        {"clip as a number",
         R"({"type":"AnimatorController","states":[{"name":"Dance","clip":4}]})",
         "states[0].clip: expected a clip's resource path or a clip object"},
        {"clip that is not there",
         R"({"type":"AnimatorController","states":[{"name":"Dance","clip":"Anim/Gone"}]})",
         "states[0].clip: clip \"Anim/Gone\" could not be loaded"},
        {"clip file that is broken",
         R"({"type":"AnimatorController","states":[{"name":"Dance","clip":"Anim/Broken"}]})",
         "states[0].clip: clip \"Anim/Broken\" could not be loaded"},
        {"broken inline clip",
         R"({"type":"AnimatorController","states":[{"name":"Bow","clip":{"rotation":[{"time":"x"}]}}]})",
         "states[0].clip.rotation[0].time: expected seconds"},
        {"speed as text",
         R"({"type":"AnimatorController","states":[{"name":"Dance","clip":"Anim/Dance1","speed":"fast"}]})",
         "states[0].speed: expected a number"},
        {"unknown state field",
         R"({"type":"AnimatorController","states":[{"name":"Dance","clip":"Anim/Dance1","loop":true}]})",
         "states[0]: unknown field \"loop\""},
        {"duplicate state",
         R"({"type":"AnimatorController","states":[)" + dance + "," + dance + "]}",
         "states[1].name: \"Dance\" is already a state"},
        {"default state that does not exist",
         R"({"type":"AnimatorController","defaultState":"Bow","states":[)" + dance + "]}",
         "defaultState: no state is called \"Bow\""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string path = "Broken/Controller" + std::to_string(i);
        Write(path + ".json", cases[i].json);
        // Emptied per case, since "expected a JSON object" or "missing" left by one file could
        // make the next one seem to pass.
        t.Log().Clear();
        EXPECT_EQ(Resources::Load<AnimatorController>(path), nullptr) << cases[i].name;
        EXPECT_TRUE(t.Log().Contains("animation controller \"" + path + "\" (")) << cases[i].name;
        EXPECT_TRUE(t.Log().Contains(cases[i].fault)) << cases[i].name << ": " << cases[i].fault;
    }
    // The good clip the broken files sat beside still loads.
    EXPECT_NE(Resources::Load<AnimationClip>("Anim/Dance1"), nullptr);
}

TEST_F(AnimationLoaderTest, TextCanBeReadWithoutAFile) {
    // The second argument stands in for the file path: its last part becomes the name, so
    // "Generated/Pause" gives "Pause". A clip with a length and no keys is accepted.
    auto clip =
        AnimationLoader::ParseClip(R"({"type":"AnimationClip","length":3})", "Generated/Pause");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "Pause");
    EXPECT_FLOAT_EQ(clip->length, 3.0f);
    // An empty list is valid JSON but not an object, so it gets past the parser and fails on its
    // shape. With no file behind the text, the message has a colon right after the name, where the
    // file cases above have a bracket.
    EXPECT_EQ(AnimationLoader::ParseController("[]", "Generated/Nothing"), nullptr);
    EXPECT_TRUE(
        t.Log().Contains("animation controller \"Generated/Nothing\": expected a JSON object"));
}

}  // namespace
}  // namespace engine
