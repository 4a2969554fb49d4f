// How the engine owns its modules: one per type, reached by type, torn down
// in reverse order of making once the objects have left, and never found by
// another engine, even one made where a torn-down engine lived.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/testing/TestEngine.h"

namespace {

using ::testing::ElementsAre;

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// A module as the engine's own are made: a private constructor taking the
// engine first, the engine as friend.
template <int N>
class Probe {
public:
    ~Probe() { Journal().push_back("module " + std::to_string(N) + " down"); }
    engine::Engine& owner;
    std::string label;

private:
    friend class engine::Engine;
    Probe(engine::Engine& e, std::string l) : owner(e), label(std::move(l)) {}
};

// Reaches a module from its destroy hook, as a game component would.
class UsesProbe : public engine::Component {
public:
    void OnDestroy() override {
        Probe<1>* p = GetEngine().Module<Probe<1>>();
        Journal().push_back(p ? "hook sees " + p->label : "hook sees nothing");
    }
};

TEST(EngineModules, AModuleIsFoundByItsTypeAndASecondOneOfTheTypeIsTheFirst) {
    engine::TestEngine te;
    EXPECT_EQ(te->Module<Probe<1>>(), nullptr);
    Probe<1>& made = te->AddModule<Probe<1>>("one");
    EXPECT_EQ(&made.owner, &te.GetEngine());
    EXPECT_EQ(te->Module<Probe<1>>(), &made);
    EXPECT_EQ(te->Module<Probe<2>>(), nullptr);

    Probe<1>& again = te->AddModule<Probe<1>>("other");
    EXPECT_EQ(&again, &made);
    EXPECT_EQ(made.label, "one");
    EXPECT_TRUE(
        te.Log().Has("a second module of one type was asked for; the engine keeps the first"));
}

TEST(EngineModules, TheEngineTearsItsModulesDownInReverseAfterItsObjectsHaveLeft) {
    Journal().clear();
    {
        engine::TestEngine te;
        te->AddModule<Probe<1>>("one");
        te->AddModule<Probe<2>>("two");
        te->AddModule<Probe<3>>("three");
        te.Create("User")->AddComponent<UsesProbe>();
        te.Step();
    }
    EXPECT_THAT(Journal(),
                ElementsAre("hook sees one", "module 3 down", "module 2 down", "module 1 down"));
}

TEST(EngineModules, ARemovedModuleIsGoneAtOnceAndCanBeMadeAgain) {
    Journal().clear();
    engine::TestEngine te;
    te->AddModule<Probe<1>>("one");
    EXPECT_TRUE(te->RemoveModule<Probe<1>>());
    EXPECT_THAT(Journal(), ElementsAre("module 1 down"));
    EXPECT_EQ(te->Module<Probe<1>>(), nullptr);
    EXPECT_FALSE(te->RemoveModule<Probe<1>>());
    EXPECT_EQ(te->AddModule<Probe<1>>("again").label, "again");
}

TEST(EngineModules, AnEngineMadeWhereAnotherLivedDoesNotSeeTheOldOnesModules) {
    // The old lookups kept a process-wide pointer per module and compared
    // engine addresses, which a new engine in the same memory would pass.
    alignas(engine::Engine) unsigned char place[sizeof(engine::Engine)];
    auto* first = new (place) engine::Engine();
    first->AddModule<Probe<1>>("old");
    first->~Engine();
    auto* second = new (place) engine::Engine();
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_EQ(second->Module<Probe<1>>(), nullptr);
    second->~Engine();
}

}  // namespace
