// World transforms are kept and worked out again only after a change.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"

namespace engine {
namespace {

// An absolute tolerance, wide enough for the rounding that float rotations and matrix products
// leave at the sizes used here.
constexpr float kTolerance = 1e-4f;

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, kTolerance);
    EXPECT_NEAR(a.y, b.y, kTolerance);
    EXPECT_NEAR(a.z, b.z, kTolerance);
}

// The world matrix as the parent chain gives it, worked out afresh.
glm::mat4 ChainMatrix(const SceneObject& o) {
    // The parent stands on the left, so a point goes through the object's own transform first and
    // its ancestors' after. Only local matrices are read, never the kept world ones, so a stale
    // kept value cannot slip into the expected result.
    return o.Parent() ? ChainMatrix(*o.Parent()) * o.LocalMatrix() : o.LocalMatrix();
}

// Builds a chain of three objects, each offset along an axis of its own. The grandchild therefore
// starts at world {1, 2, 3}, and a wrong component points to the link that went missing.
class TransformCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = t.Create("Root");
        child = t.Create("Child");
        grandchild = t.Create("Grandchild");
        child->SetParent(root);
        grandchild->SetParent(child);
        // The offsets are set after the parents, so they hold as local values whatever joining the
        // chain did to the transforms.
        root->SetLocalPosition({1, 0, 0});
        child->SetLocalPosition({0, 2, 0});
        grandchild->SetLocalPosition({0, 0, 3});
    }

    TestEngine t;
    SceneObject* root = nullptr;
    SceneObject* child = nullptr;
    SceneObject* grandchild = nullptr;
};

TEST_F(TransformCacheTest, AReadLeavesTheObjectCleanAndAMoveOfAnAncestorMarksTheWholeSubtree) {
    // Reading the lowest object needs the world values of both ancestors, so this one read has to
    // leave all three clean.
    ExpectNear(grandchild->Position(), {1, 2, 3});
    EXPECT_FALSE(root->WorldDirty());
    EXPECT_FALSE(child->WorldDirty());
    EXPECT_FALSE(grandchild->WorldDirty());
    root->SetLocalPosition({5, 0, 0});
    EXPECT_TRUE(root->WorldDirty());
    EXPECT_TRUE(child->WorldDirty());
    EXPECT_TRUE(grandchild->WorldDirty());
    ExpectNear(grandchild->Position(), {5, 2, 3});
}

TEST_F(TransformCacheTest, AMoveOfAChildLeavesItsParentClean) {
    // The read comes first because the setup leaves the objects dirty; without it the root would
    // still be marked and the check that it stays clean would prove nothing.
    ExpectNear(grandchild->Position(), {1, 2, 3});
    child->SetLocalPosition({0, 4, 0});
    EXPECT_FALSE(root->WorldDirty());
    EXPECT_TRUE(child->WorldDirty());
    EXPECT_TRUE(grandchild->WorldDirty());
    ExpectNear(grandchild->Position(), {1, 4, 3});
}

// Every way of changing a transform, each followed by reading the
// grandchild: the kept values must always match the chain worked afresh.
TEST_F(TransformCacheTest, EveryKindOfChangeReachesTheKeptValuesOfTheSubtree) {
    struct Change {
        const char* what;
        // Changes act on the root or the child but not on the grandchild, so what is read below
        // has to arrive through the hierarchy.
        void (*apply)(SceneObject& root, SceneObject& child);
    };
    const Change changes[] = {
        {"local position",
         [](SceneObject& r, SceneObject&) {
             r.SetLocalPosition({-2, 1, 0});
         }},
        {"local rotation",
         [](SceneObject& r, SceneObject&) {
             r.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
         }},
        {"local scale",
         [](SceneObject& r, SceneObject&) {
             r.SetLocalScale({2, 2, 2});
         }},
        {"euler angles",
         [](SceneObject& r, SceneObject&) {
             r.SetLocalEulerAngles({0, 0, 45});
         }},
        {"world position",
         [](SceneObject&, SceneObject& c) {
             c.SetPosition({7, 7, 7});
         }},
        {"world rotation",
         [](SceneObject&, SceneObject& c) {
             c.SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
         }},
        {"translate",
         [](SceneObject&, SceneObject& c) {
             c.Translate({0, -1, 0});
         }},
        {"rotate locally",
         [](SceneObject&, SceneObject& c) {
             c.RotateLocal({0, 90, 0});
         }},
        {"new parent", [](SceneObject&, SceneObject& c) { c.SetParent(nullptr); }},
    };
    // The changes pile up, as nothing is put back between them: the world position of the child,
    // for instance, is set under a root that is already turned and scaled. Taking away the parent
    // comes last, since after it the root no longer affects the grandchild.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        (void)grandchild->Position();  // everything clean before the change
        change.apply(*root, *child);
        const glm::mat4 expected = ChainMatrix(*grandchild);
        // Matrices are indexed by column first, and column 3 holds the translation, which is why
        // the position is compared with it afterwards.
        const glm::mat4& kept = grandchild->WorldMatrix();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(kept[c][r], expected[c][r], kTolerance);
        ExpectNear(grandchild->Position(), glm::vec3(expected[3]));
    }
}

TEST_F(TransformCacheTest, WorldRotationIsTheChainOfRotationsWithoutTheScales) {
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    root->SetLocalRotation(turn);
    root->SetLocalScale({3, 1, 1});
    child->SetLocalRotation(turn);
    // Two quarter turns about y make a half turn, so the forward direction {0, 0, 1} ends up as
    // {0, 0, -1}. The grandchild has no turn of its own to add.
    const glm::quat expected = turn * turn;
    const glm::quat got = grandchild->Rotation();
    // A quaternion and its negative stand for the same rotation, so the size of the dot product is
    // compared with 1 and its sign is ignored.
    EXPECT_NEAR(std::abs(glm::dot(got, expected)), 1.0f, kTolerance);
    ExpectNear(grandchild->Forward(), expected * glm::vec3(0, 0, 1));
}

TEST_F(TransformCacheTest, SettingTheWorldPositionUnderAScaledTurnedParentLandsThere) {
    root->SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    root->SetLocalScale({2, 0.5f, 1});
    // The setter has to turn the world point into a local one by undoing the whole parent chain.
    // Taking away the parent's position alone would miss the 45 degree turn and the uneven scale
    // two levels up.
    grandchild->SetPosition({4, -3, 9});
    ExpectNear(grandchild->Position(), {4, -3, 9});
}

TEST_F(TransformCacheTest, AClonedTreeKeepsItsOwnWorldValues) {
    SceneObject* copy = t->Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    // Only the copy's top object moves. Its grandchild must follow to x = -10 while the original
    // stays at x = 1, so the copied links have to lead to copied parents and not back into the
    // source tree.
    copy->SetLocalPosition({-10, 0, 0});
    SceneObject* copiedGrandchild = copy->Find("Child/Grandchild");
    ASSERT_NE(copiedGrandchild, nullptr);
    ExpectNear(copiedGrandchild->Position(), {-10, 2, 3});
    ExpectNear(grandchild->Position(), {1, 2, 3});
}

}  // namespace
}  // namespace engine
