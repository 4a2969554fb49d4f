/*
 * Presses on sprites standing in the world, through a camera, and checks which object gets the
 * pointer events. A test places performers, asks the camera where a world point falls on screen
 * and puts a finger there. The pointer system then looks at the UI first and at the world sprites
 * after it. The shared log shows who answered, and the last test also asks the picker directly.
 */
#include "engine/ui/WorldPointerPicker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UITestScene.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteDisplay.h"

namespace engine {
namespace {

using uitest::PointerRecorder;
using uitest::UITestScene;
using Log = std::vector<std::string>;

// A stage seen by a camera at z -10 looking along +z, with performers whose
// sprites are one world unit square.
struct StageScene : UITestScene {
    StageScene() {
        camera = t.Create("Main Camera")->AddComponent<Camera>();
        sprite = std::make_shared<Sprite>();
        // 100 pixels at 100 pixels per unit make the sprite one world unit wide and high, which
        // the offsets in the tests rely on.
        sprite->rect = {0, 0, 100, 100};
        sprite->pixelsPerUnit = 100;
        camera->Object().SetLocalPosition({0, 0, -10});
    }
    // Makes an object showing the shared sprite. With `handles` it also gets a recorder, so it can
    // take pointer events and write them to the log.
    SceneObject* Performer(const std::string& name, glm::vec3 at, int sortingOrder = 0,
                           bool handles = true) {
        SceneObject* o = t.Create(name);
        o->SetLocalPosition(at);
        o->AddComponentWith<SpriteDisplay>([&](SpriteDisplay& d) {
            d.sprite = sprite;
            d.sortingOrder = sortingOrder;
        });
        if (handles)
            Record(o);
        return o;
    }
    // Gives the pixel where a world point appears, so that tests can aim in world units without
    // knowing the camera's projection.
    glm::vec2 OnScreen(glm::vec3 world) const { return glm::vec2(camera->WorldToScreen(world)); }

    Camera* camera;
    std::shared_ptr<Sprite> sprite;
};

TEST(WorldPointerPickerTest, APerformerTakesTheWholeGestureOnItsSprite) {
    StageScene s;
    SceneObject* singer = s.Performer("Singer", {2, 0, 0});
    PointerRecorder* recorder = singer->GetComponent<PointerRecorder>();
    // The sprite is centred on x 2 and reaches from 1.5 to 2.5, and from -0.5 to 0.5 in y. This
    // point is just inside and the next one, at x 2.6, is just outside.
    s.Tap(s.OnScreen({2.4f, 0.4f, 0}));
    s.Tap(s.OnScreen({2.6f, 0, 0}));  // beside the sprite
    s.Down(s.OnScreen({2, 0, 0}));
    s.MoveTo(s.OnScreen({0, 0, 0}));
    s.Up();
    // The second tap adds nothing. The last gesture travels two units, which makes it a drag: it
    // ends with "up" and "end-drag", without a click.
    EXPECT_EQ(s.log, (Log{"down Singer", "up Singer", "click Singer", "down Singer",
                          "begin-drag Singer", "drag Singer", "up Singer", "end-drag Singer"}));
    EXPECT_EQ(recorder->received.front().event.hitObject.Get(), singer);
}

TEST(WorldPointerPickerTest, TheTopMostPerformerIsTheHighestSortingOrderThenTheNearest) {
    struct Row {
        const char* name;
        glm::vec3 firstAt;
        int firstOrder;
        glm::vec3 secondAt;
        int secondOrder;
        const char* expected;
    };
    // The camera is at z -10, so z 5 is 15 units away, z 0 is 10 and z -2 is 8. The first two
    // pairs swap the order of creation, so a picker that simply took the first or last match would
    // fail one of each.
    const std::vector<Row> rows = {
        {"higher order though farther", {0, 0, 0}, 0, {0.2f, 0, 5}, 1, "down Second"},
        {"higher order though farther, found first", {0.2f, 0, 5}, 1, {0, 0, 0}, 0, "down First"},
        {"same order, nearer", {0, 0, 0}, 0, {0.2f, 0, -2}, 0, "down Second"},
        {"same order, nearer, found first", {0.2f, 0, -2}, 0, {0, 0, 0}, 0, "down First"},
        {"same order and depth: the one found last", {0, 0, 0}, 3, {0.2f, 0, 0}, 3, "down Second"},
    };
    for (const Row& row : rows) {
        // A fresh scene for each row keeps the log and the performers of the previous row out of
        // it.
        StageScene s;
        s.Performer("First", row.firstAt, row.firstOrder);
        s.Performer("Second", row.secondAt, row.secondOrder);
        // A point both sprites cover on screen.
        const glm::vec2 both = (s.OnScreen(row.firstAt) + s.OnScreen(row.secondAt)) * 0.5f;
        s.Down(both);
        EXPECT_EQ(s.log, (Log{row.expected})) << row.name;
    }
}

TEST(WorldPointerPickerTest, UIOverTheStageTakesThePressFirst) {
    StageScene s;
    s.Performer("Singer", {0, 0, 0});
    SceneObject* panel = s.MakeBox("Panel", s.MakeCanvas(), {0, 0}, {1920, 1080});
    s.Record(panel);
    s.Down({960, 540});
    s.Up();
    // The panel stays visible but refuses hits, so the same point now reaches the singer, who
    // stands in the middle of the screen.
    panel->GetComponent<Image>()->takesPointerHits = false;
    s.Down({960, 540});
    EXPECT_EQ(s.log, (Log{"down Panel", "up Panel", "click Panel", "down Singer"}));
}

TEST(WorldPointerPickerTest, WhatCannotBePointedAtTakesNothingAndHidesNothing) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. Each one
        // takes away a single condition for being pointed at.
        void (*spoil)(SceneObject* front);
    };
    const std::vector<Row> rows = {
        {"no pointer handler",
         [](SceneObject* f) { f->GetComponent<PointerRecorder>()->SetEnabled(false); }},
        {"sprite display switched off",
         [](SceneObject* f) { f->GetComponent<SpriteDisplay>()->SetEnabled(false); }},
        {"inactive", [](SceneObject* f) { f->SetActive(false); }},
        {"no sprite", [](SceneObject* f) { f->GetComponent<SpriteDisplay>()->sprite = nullptr; }},
        {"behind the camera",
         [](SceneObject* f) {
             // The camera looks along +z from z -10, so z -20 is behind it.
             f->SetLocalPosition({0, 0, -20});
         }},
        {"crossing the camera plane",
         [](SceneObject* f) {
             // Turned a quarter about y and stretched to 30 units, the sprite runs along the depth
             // axis. Centred on the camera's z of -10, it reaches from -25 to 5, partly behind the
             // camera and partly in front.
             f->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
             f->SetLocalScale({30, 1, 1});
             f->SetLocalPosition({0, 0, -10});
         }},
    };
    for (const Row& row : rows) {
        StageScene s;
        s.Performer("Back", {0, 0, 2}, 0);
        // Front is nearer and has the higher sorting order, so it would win if left alone. Only
        // its being passed over can produce "down Back".
        SceneObject* front = s.Performer("Front", {0, 0, 0}, 5);
        row.spoil(front);
        s.Down(s.OnScreen({0, 0, 0}));
        EXPECT_EQ(s.log, (Log{"down Back"})) << row.name;
    }
}

TEST(WorldPointerPickerTest, WithoutACameraTheStageTakesNoPresses) {
    StageScene s;
    s.Performer("Singer", {0, 0, 0});
    // The point is worked out while the camera is still enabled, so the tap lands exactly where
    // the singer was seen.
    const glm::vec2 centre = s.OnScreen({0, 0, 0});
    s.camera->SetEnabled(false);
    s.Tap(centre);
    EXPECT_TRUE(s.log.empty());
    // A null result from the picker itself shows that nothing was found, and not merely that no
    // handler was called.
    EXPECT_EQ(WorldPointerPicker{}.Pick(s.t.GetEngine(), centre), nullptr);
}

}  // namespace
}  // namespace engine
