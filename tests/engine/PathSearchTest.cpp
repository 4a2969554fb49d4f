// Searches by path: every root of a name is tried, and hidden roots keep
// what they hold to themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestEngine.h"

namespace engine {
namespace {

TEST(PathSearchTest, EveryRootOfTheNameIsTriedUntilOneHoldsTheStep) {
    struct Case {
        const char* name;
        bool firstHasB;
        bool firstBActive;
        bool secondBActive;
        bool includeInactive;
        int expected;  // 0 none, 1 the first root's B, 2 the second's
    };
    const std::vector<Case> cases = {
        {"the first root holds B inactive, the second active", true, false, true, false, 2},
        {"the first root has no B at all", false, false, true, false, 2},
        {"both active: the first in discovery order", true, true, true, false, 1},
        {"both inactive, inactive ones asked for", true, false, false, true, 1},
        {"both inactive, only active ones asked for", true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps the objects of one case out of the searches of the
        // next.
        TestEngine engine;
        SceneObject* firstA = engine.Create("A");
        // Stays null when the case gives the first root no B. No such case expects 1, so a null
        // `expected` can only mean that nothing should be found.
        SceneObject* firstB = c.firstHasB ? engine.Create("B", firstA) : nullptr;
        if (firstB)
            firstB->SetActive(c.firstBActive);
        SceneObject* secondA = engine.Create("A");
        SceneObject* secondB = engine.Create("B", secondA);
        secondB->SetActive(c.secondBActive);
        SceneObject* const expected = c.expected == 0   ? nullptr
                                      : c.expected == 1 ? firstB
                                                        : secondB;
        // Both calls must give the same answer. In the first case the first A does hold a B, but
        // an inactive one, so the search has to go on to the second A and return its B; giving up
        // at the first root of that name would return null.
        EXPECT_EQ(engine->Find("A/B", c.includeInactive), expected);
        EXPECT_EQ(engine->FindPath("A/B", c.includeInactive), expected);
    }
}

TEST(PathSearchTest, AHiddenRootKeepsItsChildrenOutOfPathSearches) {
    TestEngine engine;
    SceneObject* hidden = engine.Create("Receiver");
    engine.Create("Inbox", hidden);
    hidden->SetHidden(true);
    EXPECT_EQ(engine->Find("Receiver/Inbox"), nullptr);
    // Asking for inactive objects does not bring in hidden ones: the two states are separate, and
    // only the root was hidden here, not the child that is searched for.
    EXPECT_EQ(engine->Find("Receiver/Inbox", true), nullptr);
    EXPECT_EQ(engine->FindPath("Receiver/Inbox"), nullptr);

    // A visible root of the same name is still found past the hidden one.
    SceneObject* shown = engine.Create("Receiver");
    SceneObject* inbox = engine.Create("Inbox", shown);
    EXPECT_EQ(engine->Find("Receiver/Inbox"), inbox);
    EXPECT_EQ(engine->FindPath("Receiver/Inbox"), inbox);
}

}  // namespace
}  // namespace engine
