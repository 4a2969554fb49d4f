/*
 * Checks the camera's mapping between world points and screen pixels in both directions, its rays,
 * and the choice of the main camera. A screen point has its origin at the bottom left with y
 * upwards, and its z is the distance along the camera's forward axis in world units. Expected
 * pixels are worked out from the field of view and the screen size rather than from the camera's
 * matrices. The screen size is shared static state, so it is set before and after each test.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Screen.h"
#include "engine/testing/TestEngine.h"

namespace engine {
namespace {

// The pixel tolerance also covers the depth when a screen point is compared, since one value
// serves all three components.
constexpr float kPixelTolerance = 0.05f;
constexpr float kWorldTolerance = 1e-3f;

// Half the view's extent at one unit of distance, computed apart from the
// camera's own matrices so the tests check the projection, not repeat it.
const float kTanHalf60 = std::tan(glm::radians(30.0f));
// Must match the size set in SetUp. With tan(30°), the half view 10 units away is 5.77 high and
// 10.26 wide.
const float kAspect = 1920.0f / 1080.0f;

// Compares each component on its own and adds the case's name, because a failure inside a loop
// would not otherwise say which case it was.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance,
                const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1920, 1080); }
    // Screen keeps its size beyond the life of one test, so the portrait size set by one of them
    // must not reach whatever runs next.
    void TearDown() override { Screen::SetSize(1920, 1080); }

    // The default place is 10 units behind the origin. An unturned camera looks along +z, so the
    // origin is straight ahead at depth 10.
    Camera* MakeCamera(const std::string& name, glm::vec3 position = {0, 0, -10}) {
        SceneObject* o = t.Create(name);
        o->SetPosition(position);
        return o->AddComponent<Camera>();
    }

    // GoogleTest makes a new fixture for each test, so the engine starts without cameras from
    // earlier ones. The tests of Camera::Main depend on that.
    TestEngine t;
};

struct ProjectionCase {
    std::string name;
    glm::vec3 world;
    glm::vec3 screen;
};

TEST_F(CameraTest, PerspectiveCameraProjectsKnownPointsToTheirPixels) {
    Camera* camera = MakeCamera("Camera");
    // At the origin the camera is 10 units away: the view there is
    // 2 * 10 * tan(30°) high and that times the aspect wide.
    const float halfH = 10.0f * kTanHalf60;
    const float halfW = halfH * kAspect;
    // At z = 10 the depth is 20 and the view is twice as large, so a point on the corner at depth
    // 10 is now halfway out: 960 + 480 = 1440 and 540 + 270 = 810.
    const std::vector<ProjectionCase> cases = {
        {"centre", {0, 0, 0}, {960, 540, 10}},
        {"top edge", {0, halfH, 0}, {960, 1080, 10}},
        {"right edge", {halfW, 0, 0}, {1920, 540, 10}},
        {"bottom-left corner", {-halfW, -halfH, 0}, {0, 0, 10}},
        {"top-right corner", {halfW, halfH, 0}, {1920, 1080, 10}},
        {"twice as far shrinks towards the centre", {halfW, halfH, 10}, {1440, 810, 20}},
        {"on the view axis near the camera", {0, 0, -9}, {960, 540, 1}},
    };
    for (const auto& c : cases)
        ExpectNear(camera->WorldToScreen(c.world), c.screen, kPixelTolerance, c.name);
}

TEST_F(CameraTest, OrthographicCameraProjectsKnownPointsToTheirPixelsWhateverTheirDistance) {
    Camera* camera = MakeCamera("Camera");
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    // orthographicSize is half the view's height, so y = 5 is the top edge at any depth. Half of
    // halfW lands at 960 + 480 = 1440, whether near or far.
    const float halfW = 5.0f * kAspect;
    const std::vector<ProjectionCase> cases = {
        {"centre", {0, 0, 0}, {960, 540, 10}},
        {"top edge", {0, 5, 0}, {960, 1080, 10}},
        {"bottom-left corner", {-halfW, -5, 0}, {0, 0, 10}},
        {"top-right corner far away", {halfW, 5, 90}, {1920, 1080, 100}},
        {"a quarter up and right", {halfW / 2, 2.5f, 3}, {1440, 810, 13}},
    };
    for (const auto& c : cases)
        ExpectNear(camera->WorldToScreen(c.world), c.screen, kPixelTolerance, c.name);
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepth) {
    Camera* camera = MakeCamera("Camera");
    for (bool orthographic : {false, true}) {
        camera->orthographic = orthographic;
        EXPECT_NEAR(camera->WorldToScreen({0, 0, -20}).z, -10.0f, kWorldTolerance) << orthographic;
        // Half a unit to either side of the camera's own plane at z = -10. The sideways offset
        // shows that depth follows the forward axis and that its sign survives the perspective
        // division.
        EXPECT_LT(camera->WorldToScreen({3, -2, -10.5f}).z, 0.0f) << orthographic;
        EXPECT_GT(camera->WorldToScreen({3, -2, -9.5f}).z, 0.0f) << orthographic;
    }
}

TEST_F(CameraTest, ATurnedCameraSeesAlongItsOwnForwardWithItsOwnRightAndUp) {
    // Turned -90° about y, forward (+z) becomes -x and right (+x) becomes +z.
    Camera* camera = MakeCamera("Camera", {10, 0, 0});
    camera->Object().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));
    ExpectNear(camera->WorldToScreen({0, 0, 0}), {960, 540, 10}, kPixelTolerance, "origin ahead");
    // One unit along world +z is to the right of this camera, so it must land in the right half of
    // the screen at middle height.
    const glm::vec3 right = camera->WorldToScreen({0, 0, 1});
    EXPECT_GT(right.x, 960.0f);
    EXPECT_NEAR(right.y, 540.0f, kPixelTolerance);
    const glm::vec3 up = camera->WorldToScreen({0, 1, 0});
    EXPECT_GT(up.y, 540.0f);
    // x = 20 is 10 units behind a camera at x = 10 that looks along -x.
    EXPECT_LT(camera->WorldToScreen({20, 0, 0}).z, 0.0f);
}

TEST_F(CameraTest, AParentsTransformMovesTheCamera) {
    SceneObject* rig = t.Create("Rig");
    rig->SetPosition({0, 0, -10});
    // The camera's object is never given a position, so the distance of 10 comes from the rig
    // alone.
    SceneObject* o = t.Create("Camera", rig);
    Camera* camera = o->AddComponent<Camera>();
    ExpectNear(camera->WorldToScreen({0, 0, 0}), {960, 540, 10}, kPixelTolerance,
               "through the rig");
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreen) {
    struct Setup {
        std::string name;
        bool orthographic;
        glm::vec3 position;
        glm::vec3 eulerDegrees;
    };
    const std::vector<Setup> setups = {
        {"perspective", false, {0, 0, -10}, {0, 0, 0}},
        {"orthographic", true, {0, 0, -10}, {0, 0, 0}},
        {"perspective, moved and turned", false, {3, 4, -2}, {20, -35, 10}},
        {"orthographic, moved and turned", true, {-1, 2, 5}, {-10, 60, 0}},
    };
    // The z of each point fixes the depth, without which a pixel would stand for a whole line of
    // world points. The last point lies outside the screen and must still map back.
    const std::vector<glm::vec3> screens = {
        {960, 540, 10}, {0, 0, 1}, {1920, 1080, 50}, {123.5f, 987.25f, 0.5f}, {-200, 1500, 7}};
    for (const auto& s : setups) {
        Camera* camera = MakeCamera(s.name, s.position);
        camera->orthographic = s.orthographic;
        camera->Object().SetLocalEulerAngles(s.eulerDegrees);
        for (const glm::vec3& screen : screens) {
            const glm::vec3 world = camera->ScreenToWorld(screen);
            ExpectNear(camera->WorldToScreen(world), screen, kPixelTolerance, s.name);
        }
        // The loop above starts from the screen, this starts from the world. Together they show
        // that each function undoes the other.
        const glm::vec3 world(1.5f, -2.0f, 7.0f);
        ExpectNear(camera->ScreenToWorld(camera->WorldToScreen(world)), world, kWorldTolerance,
                   s.name);
    }
}

TEST_F(CameraTest, AScreenPointsRayStartsOnTheNearPlaneAndPassesThroughWhatIsSeenThere) {
    Camera* camera = MakeCamera("Camera", {2, 1, -8});
    camera->Object().SetLocalEulerAngles({10, 15, 0});
    for (bool orthographic : {false, true}) {
        camera->orthographic = orthographic;
        const glm::vec3 target(0.5f, 2.0f, 4.0f);
        // The screen point carries the target's depth, but the ray must still start on the near
        // plane, as the check on its origin shows.
        const Ray ray = camera->ScreenPointToRay(camera->WorldToScreen(target));
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        EXPECT_NEAR(camera->WorldToScreen(ray.origin).z, camera->nearClip, kWorldTolerance);
        // The target lies on the ray: its distance from the line is zero.
        const glm::vec3 along =
            ray.origin + ray.direction * glm::dot(target - ray.origin, ray.direction);
        EXPECT_NEAR(glm::length(target - along), 0.0f, kWorldTolerance) << orthographic;
        // The distance check alone would also pass for a ray that points away from the target.
        EXPECT_GT(glm::dot(target - ray.origin, ray.direction), 0.0f);
    }
    camera->orthographic = true;
    // A pixel far from the centre. In perspective its ray would lean outwards, but here it must
    // equal the camera's forward.
    const Ray straight = camera->ScreenPointToRay({100, 900, 0});
    ExpectNear(straight.direction, camera->Object().Forward(), 1e-5f,
               "orthographic rays are parallel");
}

TEST_F(CameraTest, TheAspectFollowsTheScreenSize) {
    Screen::SetSize(1080, 1920);
    Camera* camera = MakeCamera("Camera");
    const float halfH = 10.0f * kTanHalf60;
    // The height of the view stays fixed and the width follows the screen: 5.77 * 0.5625 gives
    // about 3.25 here, against 10.26 in landscape.
    const float halfW = halfH * (1080.0f / 1920.0f);
    ExpectNear(camera->WorldToScreen({halfW, halfH, 0}), {1080, 1920, 10}, kPixelTolerance,
               "portrait");
}

TEST_F(CameraTest, BadlyAuthoredSettingsStillGiveFiniteNumbers) {
    Camera* camera = MakeCamera("Camera");
    // Only finite results are required. Which values the camera falls back to is left open.
    struct Bad {
        std::string name;
        float fieldOfView, orthographicSize, nearClip, farClip;
        bool orthographic;
    };
    const std::vector<Bad> cases = {
        {"zero field of view", 0, 5, 0.3f, 1000, false},
        {"huge field of view", 500, 5, 0.3f, 1000, false},
        {"near at the camera", 60, 5, 0, 1000, false},
        {"far before near", 60, 5, 10, 1, false},
        {"not a number", NAN, NAN, NAN, NAN, false},
        {"zero orthographic size", 60, 0, 0.3f, 1000, true},
        {"orthographic, far before near", 60, 5, 10, 1, true},
    };
    // Each row sets all five settings on the same camera, so nothing carries over from the row
    // before.
    for (const auto& c : cases) {
        camera->fieldOfView = c.fieldOfView;
        camera->orthographicSize = c.orthographicSize;
        camera->nearClip = c.nearClip;
        camera->farClip = c.farClip;
        camera->orthographic = c.orthographic;
        // The last point is the camera's own position. Its depth is zero, which a plain
        // perspective division would turn into infinity or NaN.
        for (const glm::vec3& world :
             {glm::vec3(0, 0, 0), glm::vec3(1, 2, 3), glm::vec3(0, 0, -10)}) {
            const glm::vec3 s = camera->WorldToScreen(world);
            EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z)) << c.name;
        }
        // The way back needs an inverse, which can fail on a degenerate projection even where the
        // forward mapping works.
        const glm::vec3 w = camera->ScreenToWorld({100, 200, 5});
        EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z)) << c.name;
    }
}

TEST_F(CameraTest, MainPrefersTheFirstEnabledCameraTaggedMainCamera) {
    Camera* plain = MakeCamera("Plain");
    Camera* tagged = MakeCamera("Tagged");
    Camera* taggedLater = MakeCamera("TaggedLater");
    tagged->Object().SetTag("MainCamera");
    taggedLater->Object().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), tagged);

    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), taggedLater);
    // A camera drops out when its object is inactive, just as it does when the component itself is
    // disabled.
    taggedLater->Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), plain) << "without an enabled tagged camera the first enabled one";
    tagged->SetEnabled(true);
    // The answer follows the current state, so a tagged camera that comes back takes over again
    // from the untagged one.
    EXPECT_EQ(Camera::Main(), tagged);
}

TEST_F(CameraTest, MainGoesByDiscoveryOrderNotTheOrderCamerasWereEnabled) {
    // One round for each path through Main: untagged cameras test the fallback, and tagged ones
    // test the preferred choice.
    for (const std::string tag : {"Untagged", "MainCamera"}) {
        Camera* first = MakeCamera("First " + tag);
        Camera* second = MakeCamera("Second " + tag);
        first->Object().SetTag(tag);
        second->Object().SetTag(tag);
        first->SetEnabled(false);
        EXPECT_EQ(Camera::Main(), second) << tag;
        first->SetEnabled(true);  // enabled last, found first
        EXPECT_EQ(Camera::Main(), first) << tag;
        // Both are switched off so that the next round's answer comes from its own pair alone.
        first->Object().SetActive(false);
        second->Object().SetActive(false);
    }
}

TEST_F(CameraTest, MainIsNullWithoutAnEnabledCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* only = MakeCamera("Only");
    only->Object().SetTag("MainCamera");
    // The tag does not help a disabled camera. Main gives null rather than falling back to it.
    only->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // Enabled again first, so that the last null can come only from the destruction.
    only->SetEnabled(true);
    t->Destroy(&only->Object());
    // Destruction takes effect at the end of the frame, so a step has to pass before Main is
    // asked.
    t.Step();
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace engine
