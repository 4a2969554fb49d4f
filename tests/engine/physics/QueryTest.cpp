/*
 * Casts rays and spheres at boxes, spheres and capsules in known places and compares what they
 * hit, and how far away, with distances worked out by hand. The fixture sets two boxes in a row on
 * different layers, so one line of fire can tell apart nearest hit, layer mask, length limit and
 * trigger handling. A table drives the plain casts, and single tests check hit details, ordering,
 * moved or reshaped colliders and refused input. Many of them query straight after a change, with
 * no step between, because a query has to see the current scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

constexpr float kInf = PhysicsWorld::kUnlimited;
// Differs from the default layer 0, so a mask can pick out either box.
constexpr int kBackLayer = 5;

// Two unit boxes on the z axis: "Near" at the origin on layer 0, "Behind"
// at z = 5 on layer 5. Casts come from z = -10 unless a case says otherwise.
class Queries : public PhysicsFixture {
protected:
    // The unit boxes put Near between z = -0.5 and 0.5 and Behind between 4.5 and 5.5; the
    // expected distances in this fixture's tests follow from these faces.
    void SetUp() override {
        StaticBox("Near", {0, 0, 0});
        SceneObject* behind = StaticBox("Behind", {0, 0, 5});
        behind->SetLayer(kBackLayer);
    }

    // Gives an empty string for a miss, and also for a hit whose object is gone, so a result can
    // be compared with a name or with "" without a check first.
    std::string NameOf(const std::optional<RaycastHit>& hit) const {
        return hit && hit->object ? hit->object->Name() : std::string();
    }
};

// One row of the cast table. Distances are measured from the origin along the direction; for a
// sphere that is how far its centre travels before it touches.
struct CastCase {
    const char* name;
    bool sphere;
    glm::vec3 origin;
    glm::vec3 direction;
    // Read for sphere casts only; the ray rows leave it at 0.
    float radius;
    float maxDistance;
    LayerMask mask;
    const char* expectedHit;  // "" for a miss
    float expectedDistance;
    float tolerance;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const CastCase& c, std::ostream* out) {
    *out << c.name;
}

class CastTable : public Queries, public ::testing::WithParamInterface<CastCase> {};

TEST_P(CastTable, HitsWhatTheCaseSaysAtItsDistance) {
    const CastCase& c = GetParam();
    const std::optional<RaycastHit> hit =
        c.sphere ? world.SphereCast(c.origin, c.radius, c.direction, c.maxDistance, c.mask)
                 : world.Raycast(c.origin, c.direction, c.maxDistance, c.mask);

    EXPECT_EQ(NameOf(hit), c.expectedHit);
    // The distance is compared when a hit was both expected and found. A wrong hit or miss has
    // already failed above, and reading an empty optional here would be undefined.
    if (hit && *c.expectedHit) {
        EXPECT_NEAR(hit->distance, c.expectedDistance, c.tolerance);
        EXPECT_EQ(hit->collider->Object().Name(), c.expectedHit);
    }
}

const glm::vec3 kFront{0, 0, -10};
const glm::vec3 kForward{0, 0, 1};
const LayerMask kBackOnly = LayerBit(kBackLayer);
// Has every bit set but those of the two boxes' layers, so a cast with it should pass through
// both.
const LayerMask kNeither = ~(LayerBit(0) | LayerBit(kBackLayer));

// From z = -10 a ray meets Near's face at -0.5 after 9.5, and a sphere of radius 0.5 stops with
// its centre at -1, after 9.0. Limits of 9.4 and 9.6 lie on either side of the ray's distance. The
// grazing sphere passes 0.4 beside the edge, so it touches when its centre is sqrt(0.25 - 0.16) =
// 0.3 before the face, after 9.2. The overlapping sphere starts at -0.8, skips Near and stops at
// 4.0 before Behind, after 4.8.
INSTANTIATE_TEST_SUITE_P(
    KnownBoxes, CastTable,
    ::testing::Values(
        CastCase{"RayHitsNearFace", false, kFront, kForward, 0, kInf, kAllLayers, "Near", 9.5f,
                 1e-4f},
        CastCase{"SphereStopsHalfARadiusEarlier", true, kFront, kForward, 0.5f, kInf, kAllLayers,
                 "Near", 9.0f, 1e-4f},
        CastCase{"RayMaskedPastNearHitsBehind", false, kFront, kForward, 0, kInf, kBackOnly,
                 "Behind", 14.5f, 1e-4f},
        CastCase{"SphereMaskedPastNearHitsBehind", true, kFront, kForward, 0.5f, kInf, kBackOnly,
                 "Behind", 14.0f, 1e-4f},
        CastCase{"RayWithBothLayersMaskedOutMisses", false, kFront, kForward, 0, kInf, kNeither, "",
                 0, 0},
        CastCase{"SphereWithBothLayersMaskedOutMisses", true, kFront, kForward, 0.5f, kInf,
                 kNeither, "", 0, 0},
        CastCase{"RayTooShortMisses", false, kFront, kForward, 0, 9.4f, kAllLayers, "", 0, 0},
        CastCase{"RayJustLongEnoughHits", false, kFront, kForward, 0, 9.6f, kAllLayers, "Near",
                 9.5f, 1e-4f},
        CastCase{"SphereTooShortMisses", true, kFront, kForward, 0.5f, 8.9f, kAllLayers, "", 0, 0},
        CastCase{"ZeroDistanceMisses", false, kFront, kForward, 0, 0.0f, kAllLayers, "", 0, 0},
        CastCase{"DirectionNeedNotBeUnitLength",
                 false,
                 kFront,
                 {0, 0, 5},
                 0,
                 kInf,
                 kAllLayers,
                 "Near",
                 9.5f,
                 1e-4f},
        CastCase{"RayFromTheSide",
                 false,
                 {3, 0, 0},
                 {-1, 0, 0},
                 0,
                 kInf,
                 kAllLayers,
                 "Near",
                 2.5f,
                 1e-4f},
        CastCase{"RayPassingBesideMisses",
                 false,
                 {0.6f, 0, -10},
                 kForward,
                 0,
                 kInf,
                 kAllLayers,
                 "",
                 0,
                 0},
        // The same line, but a sphere of radius 0.5 catches the box's edge
        // when its centre is 0.3 short of the face.
        CastCase{"SphereBesideGrazesTheEdge",
                 true,
                 {0.9f, 0, -10},
                 kForward,
                 0.5f,
                 kInf,
                 kAllLayers,
                 "Near",
                 9.2f,
                 0.02f},
        CastCase{"RayStartingInsideSkipsThatBox",
                 false,
                 {0, 0, 0},
                 kForward,
                 0,
                 kInf,
                 kAllLayers,
                 "Behind",
                 4.5f,
                 1e-4f},
        CastCase{"SphereStartingOverlappingSkipsThatBox",
                 true,
                 {0, 0, -0.8f},
                 kForward,
                 0.5f,
                 kInf,
                 kAllLayers,
                 "Behind",
                 4.8f,
                 1e-4f},
        CastCase{"LongRayKeepsItsPrecision",
                 false,
                 {0, 0, -5000},
                 kForward,
                 0,
                 kInf,
                 kAllLayers,
                 "Near",
                 4999.5f,
                 0.01f}),
    [](const ::testing::TestParamInfo<CastCase>& info) { return std::string(info.param.name); });

TEST_F(Queries, RayHitReportsPointNormalColliderAndObject) {
    auto hit = world.Raycast({0.2f, 0.1f, -10}, kForward);

    ASSERT_TRUE(hit);
    // The ray runs parallel to z, so the hit point keeps the x and y of the start and lies on
    // Near's front face. The normal points back towards the start.
    EXPECT_NEAR(hit->point.x, 0.2f, 1e-5f);
    EXPECT_NEAR(hit->point.y, 0.1f, 1e-5f);
    EXPECT_NEAR(hit->point.z, -0.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit->collider.Get(), hit->object->GetComponent<BoxCollider>());
}

TEST_F(Queries, SphereHitReportsTheTouchingPointAndNormal) {
    // Coming from z = 10, the sphere meets the back face of Behind at 5.5 with its centre at 6.0,
    // hence the distance of 4. The point reported is the place of touch and not the centre.
    auto hit = world.SphereCast({0, 0.2f, 10}, 0.5f, {0, 0, -1});

    ASSERT_TRUE(hit);
    EXPECT_EQ(NameOf(hit), "Behind");
    EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 5.5f, 1e-3f);
    EXPECT_NEAR(hit->point.y, 0.2f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3f);
}

TEST_F(Queries, TriggersAreHitByDefaultAndLeftOutWhenAsked) {
    StaticBox("Zone", {0, 0, -5}, glm::vec3(1.0f), true);

    EXPECT_EQ(NameOf(world.Raycast(kFront, kForward)), "Zone");
    // An argument on the query wins over the world's setting, here while triggers are still hit by
    // default.
    EXPECT_EQ(NameOf(world.Raycast(kFront, kForward, kInf, kAllLayers, QueryTriggers::Ignore)),
              "Near");
    EXPECT_EQ(
        NameOf(world.SphereCast(kFront, 0.5f, kForward, kInf, kAllLayers, QueryTriggers::Ignore)),
        "Near");

    // With the default turned off a plain ray passes the zone, and Include on a single query
    // brings it back.
    world.SetQueriesHitTriggers(false);
    EXPECT_EQ(NameOf(world.Raycast(kFront, kForward)), "Near");
    EXPECT_EQ(NameOf(world.Raycast(kFront, kForward, kInf, kAllLayers, QueryTriggers::Include)),
              "Zone");
}

TEST_F(Queries, RaycastAllListsEveryHitNearestFirst) {
    // Made last but standing first in line, so a list in order of creation would fail the checks
    // below.
    StaticBox("Zone", {0, 0, -5}, glm::vec3(1.0f), true);

    auto hits = world.RaycastAll(kFront, kForward);

    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object->Name(), "Zone");
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-4f);
    EXPECT_EQ(hits[1].object->Name(), "Near");
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-4f);
    EXPECT_EQ(hits[2].object->Name(), "Behind");
    EXPECT_NEAR(hits[2].distance, 14.5f, 1e-4f);
    // The limit of 12 drops Behind at 14.5 and Ignore drops the zone, which leaves Near alone.
    EXPECT_EQ(world.RaycastAll(kFront, kForward, 12.0f, kAllLayers, QueryTriggers::Ignore).size(),
              1u);
}

TEST_F(Queries, ColliderMovedByCodeIsWhereTheNextQueryLooksWithoutAStep) {
    SceneObject* near = te->Find("Near");
    near->SetPosition({0, 0, 3});

    // The front face is now at z = 2.5, so the distance is 12.5. The second move lifts the box off
    // the line altogether.
    EXPECT_NEAR(world.Raycast(kFront, kForward)->distance, 12.5f, 1e-4f);
    near->SetPosition({0, 4, 0});
    EXPECT_EQ(NameOf(world.Raycast(kFront, kForward)), "Behind");
}

TEST_F(Queries, ShapesFollowScaleRotationCentreAndSizeChanges) {
    SceneObject* near = te->Find("Near");
    auto* box = near->GetComponent<BoxCollider>();

    near->SetLocalScale({1, 1, 2});
    // Twice the depth puts the front face at z = -1.
    EXPECT_NEAR(world.Raycast(kFront, kForward)->distance, 9.0f, 1e-4f);

    near->SetLocalScale({1, 1, 1});
    near->SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    // Turned by 45 degrees, the box shows an upright edge to the ray, half a diagonal or sqrt(0.5)
    // = 0.707 from its middle. The distance is about 9.293.
    EXPECT_NEAR(world.Raycast(kFront, kForward)->distance, 10.0f - std::sqrt(0.5f), 2e-3f);

    near->SetRotation(glm::quat(1, 0, 0, 0));
    box->SetCenter({0, 0, -1});
    // The centre is offset in the object's own space, which moves the front face to -1 - 0.5 =
    // -1.5.
    EXPECT_NEAR(world.Raycast(kFront, kForward)->distance, 8.5f, 1e-4f);

    box->SetSize({1, 1, 3});
    // The size grows around the shifted centre, so the face lies at -1 - 1.5 = -2.5.
    EXPECT_NEAR(world.Raycast(kFront, kForward)->distance, 7.5f, 1e-4f);

    // A parent's scale stretches its children's colliders too.
    SceneObject* parent = te.Create("Parent");
    parent->SetLocalScale({3, 3, 3});
    SceneObject* child = te.Create("Child", parent);
    child->SetLocalPosition({0, 0, 0});
    child->AddComponent<SphereCollider>();  // radius 0.5 x 3
    // The ball's top is at y = 1.5 and covers Near's top at 0.5, so the ray from above meets the
    // ball first, after 8.5.
    EXPECT_NEAR(world.Raycast({0, 10, 0}, {0, -1, 0})->distance, 8.5f, 1e-4f);
}

TEST_F(Queries, ScaleChangedEveryStepKeepsBoxesAndSpheresTheRightSize) {
    SceneObject* near = te->Find("Near");
    SceneObject* ball = te.Create("Ball");
    ball->SetPosition({20, 0, 0});
    ball->AddComponent<SphereCollider>();
    // Small changes stretch the shapes in place, big ones rebuild them; both
    // must land on the same sizes.
    for (float scale : {1.2f, 0.8f, 1.0f, 1.9f, 3.0f, 0.4f, 0.5f, 1.0f}) {
        near->SetLocalScale({1, 1, scale});
        ball->SetLocalScale(
            {scale, 0.5f * scale, 0.5f * scale});  // the largest axis sets the radius
        te.Step();
        SCOPED_TRACE("scale " + std::to_string(scale));
        EXPECT_NEAR(world.Raycast(kFront, kForward)->distance, 10.0f - 0.5f * scale, 1e-4f);
        // The ray comes down the y axis, which has just half the scale. At scale 3 the largest
        // axis gives a radius of 1.5 and a distance of 8.5, where the y scale alone would give
        // 9.25.
        EXPECT_NEAR(world.Raycast({20, 10, 0}, {0, -1, 0})->distance, 10.0f - 0.5f * scale, 1e-4f);
    }
}

TEST_F(Queries, SphereAndCapsuleCollidersHaveTheirSizes) {
    SceneObject* ball = te.Create("Ball");
    ball->SetPosition({20, 0, 0});
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->SetRadius(2.0f);
    sphere->SetCenter({0, 1, 0});
    SceneObject* pill = te.Create("Pill");
    pill->SetPosition({40, 0, 0});
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(4.0f);
    capsule->SetDirection(CapsuleCollider::Axis::Z);

    // The centre is raised to y = 1 and the radius is 2, so the top is at 3.
    EXPECT_NEAR(world.Raycast({20, 10, 0}, {0, -1, 0})->distance, 7.0f, 1e-3f);
    // The height includes the round ends: 4 along z reaches 2 either way from the middle, for a
    // distance of 8. Were the ends extra, the ray would hit after 7.5.
    EXPECT_NEAR(world.Raycast({40, 0, -10}, kForward)->distance, 8.0f, 1e-3f);
    // Bullet's ray against a capsule's side is iterative: millimetre accuracy.
    EXPECT_NEAR(world.Raycast({40, 10, 0}, {0, -1, 0})->distance, 9.5f, 5e-3f);
}

TEST_F(Queries, InactiveAndDisabledCollidersAreNotHit) {
    SceneObject* near = te->Find("Near");
    // Switches the whole object off, while the last change below disables just its collider. Each
    // change must show in the very next query.
    near->SetActive(false);
    EXPECT_EQ(NameOf(world.Raycast(kFront, kForward)), "Behind");
    near->SetActive(true);
    EXPECT_EQ(NameOf(world.Raycast(kFront, kForward)), "Near");
    near->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(NameOf(world.Raycast(kFront, kForward)), "Behind");
}

TEST_F(Queries, BadQueriesMissWithAWarning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();

    EXPECT_FALSE(world.Raycast(kFront, {0, 0, 0}));
    EXPECT_FALSE(world.Raycast({nan, 0, 0}, kForward));
    EXPECT_FALSE(world.Raycast(kFront, kForward, nan));
    EXPECT_TRUE(world.RaycastAll(kFront, {0, nan, 0}).empty());
    EXPECT_FALSE(world.SphereCast(kFront, 0.0f, kForward));
    EXPECT_FALSE(world.SphereCast(kFront, nan, kForward));

    // The three bad ray casts and the RaycastAll share this message, which makes four; the two
    // sphere casts with a bad radius have their own.
    EXPECT_EQ(
        te.Log().Count("physics: ray cast needs a finite origin, a non-zero finite direction and a "
                       "distance; nothing hit"),
        4);
    EXPECT_EQ(te.Log().Count("physics: sphere cast needs a positive finite radius; nothing hit"),
              2);
}

}  // namespace
}  // namespace engine
