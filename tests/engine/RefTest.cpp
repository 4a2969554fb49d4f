// Safe references: a Ref reads its target while it lives and empty from the
// moment it is destroyed, whatever later takes its memory or its slot.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Ref.h"
#include "engine/testing/TestEngine.h"

namespace {

using engine::Component;
using engine::Ref;
using engine::SceneObject;
using engine::TestEngine;

// Drives Ref through a running engine: tests create objects and components, hold Refs to them,
// then request destruction and check what the Refs read. Destroy alone leaves targets readable;
// engine.Step() has to finish the frame before a Ref is expected to be empty. Fixture tests each
// get a fresh engine, while the last test scopes its own so that Refs can outlive it.
class Part : public Component {
public:
    int value = 0;
};

class RefTest : public ::testing::Test {
protected:
    TestEngine engine;
};

TEST_F(RefTest, ARefReadsItsTargetUntilTheEndOfTheFrameInWhichItIsDestroyed) {
    SceneObject* parent = engine.Create("Parent");
    SceneObject* child = engine.Create("Child", parent);
    Part* childPart = child->AddComponent<Part>();
    SceneObject* holder = engine.Create("Holder");
    Part* alone = holder->AddComponent<Part>();

    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Part> childPartRef(childPart), aloneRef(alone);
    Ref<SceneObject> holderRef(holder);
    engine->Destroy(parent);
    engine->Destroy(alone);
    // Both Destroy calls are still pending here, so even the child and its component, doomed only
    // through the parent, must read live.
    for (bool live : {static_cast<bool>(parentRef), static_cast<bool>(childRef),
                      static_cast<bool>(childPartRef), static_cast<bool>(aloneRef)})
        EXPECT_TRUE(live);
    EXPECT_EQ(childPartRef->value, 0);

    engine.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);  // went with its parent
    EXPECT_FALSE(childPartRef);
    EXPECT_FALSE(aloneRef);  // destroyed on its own
    EXPECT_EQ(childPartRef.Get(), nullptr);
    // An empty Ref's arrow operator yields null, so callers must test the Ref before reaching
    // through it.
    EXPECT_EQ(childPartRef.operator->(), nullptr);
    // Destroying a component leaves its owning object alive.
    EXPECT_TRUE(holderRef);
}

TEST_F(RefTest, AStaleRefStaysEmptyWhenANewTargetTakesTheSameTrackingSlot) {
    SceneObject* old = engine.Create("Old");
    Ref<SceneObject> oldRef(old);
    // Read before the Step, since the old pointer must not be dereferenced afterwards.
    const auto slot = old->TrackSlot();
    engine->Destroy(old);
    engine.Step();
    SceneObject* next = engine.Create("Next");
    // Asserted as a precondition: without slot reuse, the checks below would pass without
    // exercising the stale case.
    ASSERT_EQ(next->TrackSlot(), slot);  // the freed slot is taken again
    Ref<SceneObject> nextRef(next);
    EXPECT_FALSE(oldRef);
    EXPECT_TRUE(nextRef);
    EXPECT_FALSE(oldRef == nextRef);
}

TEST_F(RefTest, RefsCompareByTheirLiveTargetAndConvertToABaseType) {
    SceneObject* o = engine.Create("O");
    Part* part = o->AddComponent<Part>();
    Ref<Part> a(part), b(part), empty;
    Ref<Component> base = a;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == part);
    EXPECT_EQ(base.Get(), part);
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_FALSE(a == empty);

    engine->Destroy(o);
    engine.Step();
    EXPECT_TRUE(a == empty);  // both read empty now
    EXPECT_FALSE(base);
    // Clearing a Ref whose target is already gone must also work.
    a = nullptr;
    EXPECT_FALSE(a);
}

TEST_F(RefTest, ACopiedComponentHasItsOwnIdentity) {
    SceneObject* original = engine.Create("Original");
    Part* part = original->AddComponent<Part>();
    SceneObject* clone = engine->Instantiate(*original);
    Part* copy = clone->GetComponent<Part>();
    ASSERT_NE(copy, nullptr);
    // With a shared slot, destroying the original could empty Refs to the copy as well.
    EXPECT_NE(copy->TrackSlot(), part->TrackSlot());
    Ref<Part> originalRef(part), copyRef(copy);
    engine->Destroy(original);
    engine.Step();
    EXPECT_FALSE(originalRef);
    EXPECT_TRUE(copyRef);
}

TEST(RefAcrossEngines, ARefOutlivingItsEngineReadsEmpty) {
    Ref<SceneObject> ref;
    Ref<Part> partRef;
    {
        TestEngine engine;
        SceneObject* o = engine.Create("O");
        ref = o;
        partRef = o->AddComponent<Part>();
    }
    EXPECT_FALSE(ref);
    EXPECT_FALSE(partRef);
    TestEngine next;  // whatever the next engine makes is not the old target
    // Four objects with a component each give the new engine several chances to reuse whatever the
    // old targets occupied.
    for (int i = 0; i < 4; ++i)
        next.Create("N")->AddComponent<Part>();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(partRef);
}

}  // namespace
