/*
 * Tests the two halves of camera control. MoveCamera turns a finger drag, or the mouse in keyboard
 * mode, into one horizontal and one vertical value per frame; ThirdCamera circles a pivot above
 * its target by such values and shortens its distance when something blocks the view. DragArea
 * sends touches through Input and the PointerSystem and runs a frame after each. FollowCamera
 * calls the camera's methods directly where it needs exact angles or distances and otherwise runs
 * hundreds of frames to let the easing settle.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "RunFixture.h"
#include "collect_run/MoveCamera.h"
#include "collect_run/ThirdCamera.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerSystem.h"
#include "shell/GameApp.h"

namespace KAV::runtest {
namespace {

using engine::Input;

// A camera drag area over the left half of the screen, with a marker that
// follows the finger; fingers are fed through the pointer system.
class DragArea : public RunTest {
protected:
    void SetUp() override {
        engine::SceneObject* canvas = te.Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* area = te.Create("CameraArea", canvas);
        auto* rect = area->AddComponentWith<engine::UIRect>([](engine::UIRect& r) {
            // Anchors from 0 to 0.5 across and 0 to 1 up, with no extra size, stretch the area
            // over the left half of the canvas at whatever resolution it has.
            r.anchorMin = {0.0f, 0.0f};
            r.anchorMax = {0.5f, 1.0f};
            r.sizeDelta = {0.0f, 0.0f};
        });
        area->AddComponent<engine::Graphic>();
        marker = te.Create("Marker", canvas);
        marker->AddComponent<engine::UIRect>();
        camera = area->AddComponentWith<MoveCamera>([&](MoveCamera& m) {
            m.touchArea = rect;
            m.touchPointer = marker;
        });
        // The marker is hidden once this frame has run, and the first test relies on that.
        te.Step();
    }

    // One call is one frame, so the difference between two successive calls is the movement
    // MoveCamera should report for the second.
    void Finger(float x, float y) {
        Input::Feed().SetTouch(0, {x, y});
        te.Step();
    }

    // As a member initializer this adds the module while the fixture is constructed, before SetUp
    // builds the canvas.
    engine::PointerSystem& pointers = te.GetEngine().AddModule<engine::PointerSystem>();
    engine::SceneObject* marker = nullptr;
    MoveCamera* camera = nullptr;
};

TEST_F(DragArea, AFingerMovingTenPixelsBetweenFramesGivesTenForThatFrameAndZeroAtRest) {
    EXPECT_FALSE(marker->ActiveSelf()) << "hidden before the first press";
    Finger(400.0f, 500.0f);
    EXPECT_TRUE(camera->isPressed);
    EXPECT_TRUE(marker->ActiveSelf());
    Finger(410.0f, 500.0f);
    EXPECT_FLOAT_EQ(camera->GetHorizontal(), 10.0f);
    EXPECT_FLOAT_EQ(camera->GetVertical(), 0.0f);
    Finger(410.0f, 504.0f);
    EXPECT_FLOAT_EQ(camera->GetHorizontal(), 0.0f);
    EXPECT_FLOAT_EQ(camera->GetVertical(), 4.0f);
    // Repeating the position separates a per-frame difference from a value that merely keeps the
    // last movement.
    Finger(410.0f, 504.0f);
    EXPECT_FLOAT_EQ(camera->GetHorizontal(), 0.0f);
    EXPECT_FLOAT_EQ(camera->GetVertical(), 0.0f);
    EXPECT_EQ(marker->GetComponent<engine::UIRect>()->ScreenPosition(), glm::vec2(410.0f, 504.0f));
}

TEST_F(DragArea, TheSensitivitiesMultiplyTheMovement) {
    camera->_sensitivityX = 0.5f;
    camera->_sensitivityY = 2.0f;
    Finger(400.0f, 500.0f);
    // The finger moves by (20, 10), which the factors turn into 20 * 0.5 = 10 and 10 * 2 = 20.
    Finger(420.0f, 510.0f);
    EXPECT_FLOAT_EQ(camera->GetHorizontal(), 10.0f);
    EXPECT_FLOAT_EQ(camera->GetVertical(), 20.0f);
}

TEST_F(DragArea, ADragLeavingTheAreaStopsItUntilTheFingerLiftsEvenIfItComesBack) {
    Finger(400.0f, 500.0f);
    // Walks from 420 to 1200 in steps of 60, crossing the right edge of the area on the way.
    for (float x = 420.0f; x <= 1200.0f; x += 60.0f)
        Finger(x, 500.0f);
    EXPECT_TRUE(camera->forceEndDrag);
    EXPECT_FALSE(camera->isPressed);
    EXPECT_EQ(camera->GetHorizontal(), 0.0f);
    EXPECT_FALSE(marker->ActiveSelf());
    // On the way back the finger moves 60 pixels to the left per frame, so a drag that resumed too
    // early would show a horizontal value other than zero.
    for (float x = 900.0f; x >= 300.0f; x -= 60.0f) {
        Finger(x, 500.0f);
        EXPECT_EQ(camera->GetHorizontal(), 0.0f) << x;
    }
    Input::Feed().ReleaseTouch(0);
    te.Step(2);
    EXPECT_FALSE(camera->forceEndDrag);
    // The new press only sets the starting point. The 30 reported afterwards is 330 - 300, with no
    // jump from where the old drag ended.
    Finger(300.0f, 500.0f);
    Finger(330.0f, 500.0f);
    EXPECT_FLOAT_EQ(camera->GetHorizontal(), 30.0f);
}

TEST_F(DragArea, APressOutsideTheAreaIsRefusedAndLiftingEveryFingerZeroesTheAxesNextFrame) {
    // The handler is called directly to hand the area a press at x = 1500, a point outside its own
    // rectangle.
    camera->OnPointerDown([] {
        engine::PointerEvent e;
        e.position = {1500.0f, 500.0f};
        return e;
    }());
    EXPECT_TRUE(camera->forceEndDrag);
    Input::Feed().ReleaseTouch(0);
    te.Step();
    EXPECT_FALSE(camera->forceEndDrag) << "no finger on the screen counts as a release";

    Finger(400.0f, 500.0f);
    Finger(450.0f, 500.0f);
    // Makes sure there was movement to clear; otherwise the zero checked below would prove
    // nothing.
    ASSERT_NE(camera->GetHorizontal(), 0.0f);
    Input::Feed().ReleaseTouch(0);
    te.Step(2);
    EXPECT_EQ(camera->GetHorizontal(), 0.0f);
    EXPECT_FALSE(camera->isPressed);
    EXPECT_FALSE(marker->ActiveSelf());
}

TEST_F(DragArea, InKeyboardModeTheAxesAreTheMouses) {
    GameApp* app = te.Create("GameApp")->AddComponent<GameApp>();
    te.Step();
    app->inputMode = InputMode::Keyboard;
    Input::Feed().SetAxis("Mouse X", 1.5f);
    Input::Feed().SetAxis("Mouse Y", -0.5f);
    te.Step();
    EXPECT_FLOAT_EQ(camera->GetHorizontal(), 1.5f);
    EXPECT_FLOAT_EQ(camera->GetVertical(), -0.5f);
    te.Step();
    EXPECT_FLOAT_EQ(camera->GetHorizontal(), 0.0f) << "the mouse axes are one frame's movement";
    te->Destroy(&app->Object());
    te.Step();
}

// --- Follow camera --------------------------------------------------------

class FollowCamera : public RunTest {
protected:
    // No frame is run here, so a test can still set the target before the camera's first update.
    void SetUp() override {
        target = te.Create("Hero");
        cameraObject = te.Create("Camera");
        follow = cameraObject->AddComponent<ThirdCamera>();
    }

    engine::SceneObject* target = nullptr;
    engine::SceneObject* cameraObject = nullptr;
    ThirdCamera* follow = nullptr;
};

TEST_F(FollowCamera, WithoutATargetItStaysIdle) {
    cameraObject->SetPosition({1.0f, 2.0f, 3.0f});
    // The camera has to keep its position over many frames, and no pivot object may appear while
    // there is nothing to follow.
    te.Step(20);
    EXPECT_EQ(cameraObject->Position(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(follow->Pivot(), nullptr);
    EXPECT_EQ(te->Find(ThirdCamera::kPivotName), nullptr);
}

TEST_F(FollowCamera, GivenATargetBeforeTheFirstFrameItGlidesInBehindAndLooksAtThePivot) {
    // The instance is available as soon as the component is added, before a frame has run.
    EXPECT_EQ(ThirdCamera::Instance(), follow);
    follow->SetTarget(target, 8.0f);
    te.Step();
    ASSERT_NE(follow->Pivot(), nullptr);
    EXPECT_EQ(follow->Pivot()->Name(), "targetLookAt");
    // It starts at the origin and eases a tenth of the way each frame.
    EXPECT_LT(glm::length(cameraObject->Position()), 8.0f);
    // The distance eases from 30 to the wanted 8 at zoomSpeed per second.
    te.Step(600);
    // The pivot is 2 above the target and the camera settles 8 behind it along z, level with it.
    // Looking at the pivot from there means facing straight along +z.
    const glm::vec3 at = cameraObject->Position();
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(at.y, 2.0f, 1e-3f);
    EXPECT_NEAR(at.z, -8.0f, 1e-2f);
    EXPECT_NEAR(glm::dot(cameraObject->Forward(), glm::vec3(0.0f, 0.0f, 1.0f)), 1.0f, 1e-4f);

    target->SetPosition({10.0f, 0.0f, 0.0f});
    // At a tenth of the way per frame, 0.9^200 of the 10 units remains, far less than the
    // tolerance.
    te.Step(200);
    EXPECT_NEAR(cameraObject->Position().x, 10.0f, 1e-2f);
    // The pivot is compared exactly because it follows the target at once; only the camera eases.
    EXPECT_EQ(follow->Pivot()->Position(), glm::vec3(10.0f, 2.0f, 0.0f));
}

TEST_F(FollowCamera, ItTurnsByTheDragAreaAxesWithPitchLimitsAndUnboundedYaw) {
    follow->SetTarget(target, 8.0f);
    te.Step();
    // Pitch is held between -35 and 60, so both oversized turns stop at a limit. Yaw just adds up,
    // 720 + 400 = 1120, and is not wrapped to one circle.
    follow->RotateCamera(0.0f, 100.0f);
    EXPECT_EQ(follow->MouseAngles().y, 60.0f);
    follow->RotateCamera(0.0f, -1000.0f);
    EXPECT_EQ(follow->MouseAngles().y, -35.0f);
    follow->RotateCamera(720.0f, 0.0f);
    follow->RotateCamera(400.0f, 0.0f);
    EXPECT_EQ(follow->MouseAngles().x, 1120.0f);

    // Yaw 90 and pitch 0 put the camera to the left (-x) of the target.
    engine::SceneObject* area = te.Create("Area");
    auto* drag = area->AddComponent<MoveCamera>();
    follow->moveCamera = drag;
    // From yaw 1120 and pitch -35 this leads to exactly 90 and 0. No finger touches the new drag
    // area, so its axes add nothing during the frames that follow.
    follow->RotateCamera(-1120.0f + 90.0f, 35.0f);
    te.Step(600);
    EXPECT_NEAR(cameraObject->Position().x, -8.0f, 0.05f);
    EXPECT_NEAR(cameraObject->Position().z, 0.0f, 0.05f);
}

TEST_F(FollowCamera, AnObstacleBetweenCameraAndPivotPullsTheDistanceInAndAClearViewLetsItOut) {
    follow->SetTarget(target, 30.0f);
    follow->cullingLayer = engine::LayerBit(0);
    te.Step();
    // Camera and pivot are put back before each call so that the obstacle test sees the same 10
    // units each time and only the eased distance changes.
    const auto placeCamera = [&] {
        follow->Pivot()->SetPosition({0.0f, 2.0f, 0.0f});
        cameraObject->SetPosition({0.0f, 2.0f, -10.0f});
    };
    // A wall whose near face is 5 in front of the camera.
    engine::SceneObject* wall = te.Create("Wall");
    // With a depth of 1 the wall reaches from z = -5 to z = -4, between the camera at -10 and the
    // pivot at 0.
    wall->SetPosition({0.0f, 2.0f, -4.5f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({4.0f, 4.0f, 1.0f});
    // No frames are run inside the loop, so the camera's own update does not move it between the
    // calls.
    for (int i = 0; i < 600; ++i) {
        placeCamera();
        follow->AdjustCameraDistance();
    }
    EXPECT_NEAR(follow->Distance(), 4.5f, 0.01f);

    te->Destroy(wall);
    // The frame completes the destruction, so the wall no longer blocks the view in the second
    // loop.
    te.Step();
    follow->cullingLayer = engine::LayerBit(0);
    for (int i = 0; i < 600; ++i) {
        placeCamera();
        follow->AdjustCameraDistance();
    }
    EXPECT_GT(follow->Distance(), 25.0f) << "easing back toward the wanted distance";
}

}  // namespace
}  // namespace KAV::runtest
