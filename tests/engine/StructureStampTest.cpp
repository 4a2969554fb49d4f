// The engine's structure stamp: it moves with every change that can alter
// which objects and components a frame's lists hold, and stays put while
// only values change, so lists built from the structure can be kept.

#include <gtest/gtest.h>

#include <memory>

#include "engine/testing/TestEngine.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::SceneObject;
using engine::StructureStamp;
using engine::TestEngine;

class Mark : public Component {
public:
    int value = 0;
};

// Moves its own object every frame and touches nothing else.
class Mover : public Component {
public:
    void OnUpdate() override {
        Object().SetLocalPosition(Object().LocalPosition() + glm::vec3(1, 0, 0));
        ++frames;
    }
    int frames = 0;
};

class StructureStampTest : public ::testing::Test {
protected:
    // True when the stamp moved since the last call (or since the fixture began).
    bool Moved() {
        const StructureStamp now = t->Structure();
        const bool moved = now != last;
        last = now;
        return moved;
    }

    TestEngine t;
    StructureStamp last = t->Structure();
};

TEST_F(StructureStampTest, CreatingAndArrangingObjectsMovesIt) {
    SceneObject* parent = t.Create("Parent");
    EXPECT_TRUE(Moved());
    SceneObject* a = t.Create("A", parent);
    SceneObject* b = t.Create("B", parent);
    EXPECT_TRUE(Moved());
    a->SetAsLastSibling();
    EXPECT_TRUE(Moved());
    a->SetParent(nullptr);
    EXPECT_TRUE(Moved());
    a->SetParent(b);
    EXPECT_TRUE(Moved());
}

TEST_F(StructureStampTest, ActivatingAndDeactivatingMovesIt) {
    SceneObject* parent = t.Create("Parent");
    SceneObject* child = t.Create("Child", parent);
    Moved();
    parent->SetActive(false);
    EXPECT_TRUE(Moved());
    child->SetActive(false);  // under an inactive parent: its own flag still changed
    EXPECT_TRUE(Moved());
    child->SetActive(true);
    parent->SetActive(true);
    EXPECT_TRUE(Moved());
    EXPECT_TRUE(child->ActiveInHierarchy());
}

TEST_F(StructureStampTest, AddingEnablingAndDestroyingComponentsMovesIt) {
    SceneObject* o = t.Create("O");
    Moved();
    Mark* mark = o->AddComponent<Mark>();
    EXPECT_TRUE(Moved());
    mark->SetEnabled(false);
    EXPECT_TRUE(Moved());
    mark->SetEnabled(true);
    EXPECT_TRUE(Moved());
    t->Destroy(mark);
    EXPECT_TRUE(Moved());  // on its way out: lists leave it out from now on
    t.Step();
    EXPECT_TRUE(Moved());
    EXPECT_EQ(o->GetComponent<Mark>(), nullptr);
}

TEST_F(StructureStampTest, DestroyingAnObjectMovesItWhenMarkedAndWhenGone) {
    SceneObject* o = t.Create("O");
    t.Create("Child", o);
    Moved();
    t->Destroy(o);
    EXPECT_TRUE(Moved());
    t.Step();
    EXPECT_TRUE(Moved());
    EXPECT_EQ(t->Find("O"), nullptr);
}

TEST_F(StructureStampTest, ChangingOnlyValuesLeavesItWhereItWas) {
    SceneObject* parent = t.Create("Parent");
    SceneObject* first = t.Create("First", parent);
    SceneObject* back = t.Create("Back", parent);
    Mark* mark = first->AddComponent<Mark>();
    Mover* mover = back->AddComponent<Mover>();
    t.Step(2);
    Moved();

    first->SetLocalPosition({1, 2, 3});
    first->SetLocalScale({2, 2, 2});
    first->SetName("Renamed");
    mark->value = 5;
    // Flags set to what they are, and objects put where they already are.
    first->SetActive(true);
    mark->SetEnabled(true);
    back->SetAsLastSibling();
    first->SetSiblingIndex(0);
    back->SetParent(parent);
    t.Step(3);
    EXPECT_FALSE(Moved());
    EXPECT_EQ(mover->frames, 5);
}

TEST(StructureStampEnginesTest, AnEngineNeverMatchesAStampOfAnotherOrOfNone) {
    // A list that was never built, or built from an engine that is gone,
    // must not take a new engine (which may live where the old one did)
    // for the one it knew.
    StructureStamp old;
    {
        TestEngine first;
        old = first->Structure();
    }
    TestEngine second;
    EXPECT_NE(second->Structure(), old);
    EXPECT_NE(second->Structure(), StructureStamp{});
}

}  // namespace
