/*
 * Takes a stage from scene text to the list of sprites to draw. The fixture writes a sprite's
 * image and description as resources, then a test loads a scene naming that sprite, steps the
 * engine one frame and reads the result from RenderSystem. The scene also binds calls to a test
 * component, which fires them so that the next frame shows their effect. A second test checks that
 * a sprite path leading nowhere refuses the scene.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <string>

#include "engine/core/BoundEvent.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/data/Registration.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteDisplay.h"
#include "engine/render/SpriteLoader.h"
#include "engine/testing/TestEngine.h"
#include "tests/support/DataFileFolder.h"

namespace engine {
namespace {

// Fires a file's calls when the test says, to reach the operations the
// render types offer editor-bound events.
class RenderCalls : public Component {
public:
    // Filled by the scene loader from the "calls" field; nothing runs until a test invokes it.
    BoundEvent calls;
};

}  // namespace

// The names given here are the ones kStage writes: the component type "RenderCalls" and its field
// "calls".
KAV_REGISTER(RenderCalls, "RenderCalls", .Field("calls", &RenderCalls::calls));

namespace {

constexpr float kPixelTolerance = 0.05f;

class RenderDataFileTest : public ::testing::Test {
protected:
    // The pixel positions expected below depend on this screen size, and the sprite loader has to
    // be registered before a scene asks for a sprite.
    void SetUp() override {
        Screen::SetSize(1920, 1080);
        SpriteLoader::Register();
        // 100 x 50 pixels at 50 per unit: 2 x 1 world units, from its
        // bottom-left corner.
        const std::string png = files_.WriteResource("Stage/Record.png", "");
        // WriteResource is called with empty text just to get the file's path; the real PNG is
        // then written over it.
        const unsigned char pixels[100 * 50 * 4] = {};
        ASSERT_NE(stbi_write_png(png.c_str(), 100, 50, 4, pixels, 100 * 4), 0);
        files_.WriteResource("Stage/Record.json",
                             R"({"image": "Record.png", "pivot": [0, 0], "pixelsPerUnit": 50})");
    }

    // Null both for a missing object and for an object without the component, so tests assert on
    // the result before using it.
    template <class T>
    T* Get(const std::string& path) {
        SceneObject* object = t_->FindPath(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

    // Declaration order matters: files_ and render_ are built from t_'s engine, so t_ must come
    // first, and being first it is also destroyed last.
    TestEngine t_;
    DataFileFolder files_{t_.GetEngine()};
    RenderSystem& render_ = t_.GetEngine().AddModule<RenderSystem>();
};

// An orthographic camera 10.8 units high: 100 pixels per unit on a 1080-pixel
// screen, the origin at the centre. The front display comes first in the
// file but sorts above the back one.
const char* const kStage = R"({
  "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera", "fields": {
       "orthographic": true, "orthographicSize": 5.4, "fieldOfView": 40,
       "nearClip": 0.5, "farClip": 50, "background": "#f6e7c8"}}]},
    {"name": "Front", "transform": {"position": [1, 0, 0]},
     "components": [{"type": "SpriteDisplay", "fields": {
       "sprite": "Stage/Record", "color": [1, 0.5, 0.25, 0.75], "sortingOrder": 2,
       "flipX": true, "flipY": false, "textureOffset": [0.25, 0.5]}}]},
    {"name": "Back", "transform": {"position": [0, -2, 0]},
     "components": [{"type": "SpriteDisplay", "fields": {"sprite": "Stage/Record", "sortingOrder": -5}}]},
    {"name": "Director", "components": [{"type": "RenderCalls", "fields": {"calls": [
      {"target": "Front", "component": "SpriteDisplay", "operation": "SetFlipX", "argument": false},
      {"target": "Front", "component": "SpriteDisplay", "operation": "SetFlipY", "argument": true},
      {"target": "Back", "component": "SpriteDisplay", "operation": "SetSortingOrder", "argument": 7},
      {"target": "Front", "component": "SpriteDisplay", "operation": "SetEnabled", "argument": false}
    ]}}]}
  ]
})";

TEST_F(RenderDataFileTest, AStageAuthoredInASceneFileIsDrawnThroughItsCamera) {
    ASSERT_TRUE(DataFileFolder::RegistrationsAreClean());
    ASSERT_TRUE(files_.LoadSceneText(kStage));

    // The values differ from one another so that a field read into the wrong member shows. The
    // field of view is kept although the camera is orthographic.
    auto* camera = Get<Camera>("Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.4f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
    EXPECT_FLOAT_EQ(camera->nearClip, 0.5f);
    EXPECT_FLOAT_EQ(camera->farClip, 50.0f);
    EXPECT_NEAR(camera->background.r, 0xf6 / 255.0f, 1e-6f);
    EXPECT_NEAR(camera->background.g, 0xe7 / 255.0f, 1e-6f);
    EXPECT_NEAR(camera->background.b, 0xc8 / 255.0f, 1e-6f);
    EXPECT_EQ(Camera::Main(), camera);

    auto* front = Get<SpriteDisplay>("Front");
    auto* back = Get<SpriteDisplay>("Back");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    // Compares pointers: the scene and a direct load must share one sprite, not hold equal copies.
    EXPECT_EQ(front->sprite, Resources::Load<Sprite>("Stage/Record"));
    EXPECT_EQ(front->color, (Color{1.0f, 0.5f, 0.25f, 0.75f}));
    EXPECT_EQ(front->textureOffset, glm::vec2(0.25f, 0.5f));

    // The draw list is made during a frame, so nothing can be read from it before this step.
    t_.Step();
    ASSERT_EQ(render_.DrawCamera(), camera);
    const auto& draws = render_.SpriteDraws();
    ASSERT_EQ(draws.size(), 2u);
    // Sorting orders -5 and 2 put Back first, against the file order.
    EXPECT_EQ(draws[0].display.Get(), back);
    EXPECT_EQ(draws[1].display.Get(), front);
    EXPECT_EQ(draws[1].color, front->color);
    EXPECT_EQ(draws[1].textureOffset, front->textureOffset);
    // Flipped about its origin one unit right of the centre: from x 0 back
    // to x -2 in its own frame, so -1..1 in the world.
    EXPECT_NEAR(draws[1].min.x, 860.0f, kPixelTolerance);
    // The screen centre is (960, 540) and a unit is 100 pixels: 960 + 1 * 100 = 1060 on the right,
    // 960 - 1 * 100 = 860 on the left. Vertically the sprite spans 0 to 1 unit, so 540 to 640,
    // with y growing upwards.
    EXPECT_NEAR(draws[1].max.x, 1060.0f, kPixelTolerance);
    EXPECT_NEAR(draws[1].min.y, 540.0f, kPixelTolerance);
    EXPECT_NEAR(draws[1].max.y, 640.0f, kPixelTolerance);
    EXPECT_NEAR(draws[1].corners[0].x, 1060.0f,
                kPixelTolerance);  // the image's left edge, mirrored

    auto* director = Get<RenderCalls>("Director");
    ASSERT_NE(director, nullptr);
    // The calls take effect within Invoke, so the values are checked before another frame runs.
    // Each one changes a value the file had set otherwise, or the default enabled state, so a call
    // that did nothing would be noticed.
    director->calls.Invoke();
    EXPECT_FALSE(front->flipX);
    EXPECT_TRUE(front->flipY);
    EXPECT_EQ(back->sortingOrder, 7);
    EXPECT_FALSE(front->Enabled());
    // Front was disabled by the last call, so it leaves the list on the very next frame.
    t_.Step();
    ASSERT_EQ(render_.SpriteDraws().size(), 1u);
    EXPECT_EQ(render_.SpriteDraws()[0].display.Get(), back);
}

TEST_F(RenderDataFileTest, ASpritePathWithNoSpriteBehindItRefusesTheScene) {
    // The path matches no resource the fixture wrote. The whole load fails, so not even the object
    // is left behind, and the log gives the field's place in the file.
    EXPECT_FALSE(files_.LoadSceneText(R"({"objects": [{"name": "Front",
      "components": [{"type": "SpriteDisplay", "fields": {"sprite": "Stage/Recrod"}}]}]})"));
    EXPECT_EQ(t_->FindPath("Front"), nullptr);
    EXPECT_TRUE(t_.Log().Contains("/objects/0/components/0/fields/sprite"));
}

}  // namespace
}  // namespace engine
