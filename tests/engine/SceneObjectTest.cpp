// Scene objects: the hierarchy, searches, transforms and cloning.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "Recorder.h"
#include "engine/core/Ref.h"
#include "engine/testing/TestEngine.h"

namespace {

using coretest::Journal;
using coretest::Recorder;
using engine::Component;
using engine::Ref;
using engine::SceneObject;
using engine::TestEngine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The defaults differ from the values the template sets, so a clone given a fresh component
// instead of a copy would be noticed.
class Stats : public Component {
public:
    int health = 10;
    std::string title = "plain";
    Ref<SceneObject> target;
};

// Its deleted copy constructor makes it the component Instantiate cannot duplicate. The default
// constructor has to be declared because declaring any constructor, even a deleted one, suppresses
// the implicit one.
class Unique : public Component {
public:
    Unique() = default;
    Unique(const Unique&) = delete;
    std::unique_ptr<int> owned = std::make_unique<int>(1);
};

// Carries no state; searches are judged by which object each marker sits on.
class Marker : public Component {};

// Keeps the order of the input, so tests can check order and content in one comparison. The
// objects must still be alive.
std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
    std::vector<std::string> names;
    for (const SceneObject* o : objects)
        names.push_back(o->Name());
    return names;
}

std::vector<std::string> ChildNames(const SceneObject* o) {
    return Names(o->Children());
}

// Compares each coordinate with an absolute tolerance, for results that went through rotations.
// Values that are merely stored and read back are compared exactly instead.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

class SceneObjectTest : public ::testing::Test {
protected:
    Journal journal;
    TestEngine engine;
};

TEST_F(SceneObjectTest, SetParentRefusesToMakeACycleAndLeavesTheHierarchyAsItWas) {
    SceneObject* root = engine.Create("Root");
    SceneObject* child = engine.Create("Child", root);
    SceneObject* grandchild = engine.Create("Grandchild", child);
    // Root itself is among the candidates: being one's own parent counts as a cycle too.
    for (SceneObject* newParent : {root, child, grandchild}) {
        SCOPED_TRACE(newParent->Name());
        EXPECT_FALSE(root->SetParent(newParent));
        EXPECT_EQ(root->Parent(), nullptr);
    }
    EXPECT_FALSE(child->SetParent(grandchild));
    // A link is stored at both ends, so the parents and the child list are both checked; a refusal
    // halfway through would leave them disagreeing.
    EXPECT_EQ(child->Parent(), root);
    EXPECT_EQ(grandchild->Parent(), child);
    EXPECT_THAT(ChildNames(root), ElementsAre("Child"));
    EXPECT_TRUE(grandchild->IsDescendantOf(root));
    EXPECT_FALSE(root->IsDescendantOf(grandchild));
    EXPECT_EQ(grandchild->Root(), root);
}

TEST_F(SceneObjectTest, SetParentMovesTheObjectToTheEndOfItsNewParentKeepingItsLocalTransform) {
    SceneObject* a = engine.Create("A");
    SceneObject* b = engine.Create("B");
    // Gives B a child beforehand, so that arriving at the end can be told from arriving at the
    // start.
    SceneObject* first = engine.Create("First", b);
    SceneObject* moved = engine.Create("Moved", a);
    moved->SetLocalPosition({1, 2, 3});
    b->SetLocalPosition({10, 0, 0});
    // The local position stays (1, 2, 3), so under B at (10, 0, 0) the object jumps in the world
    // to (11, 2, 3).
    ASSERT_TRUE(moved->SetParent(b));
    EXPECT_THAT(ChildNames(a), IsEmpty());
    EXPECT_THAT(ChildNames(b), ElementsAre("First", "Moved"));
    EXPECT_EQ(moved->LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(Near(moved->Position(), {11, 2, 3}));
    EXPECT_EQ(first->SiblingIndex(), 0);
    // A null parent is a valid request and makes the object a root.
    ASSERT_TRUE(moved->SetParent(nullptr));
    EXPECT_EQ(moved->Parent(), nullptr);
    EXPECT_THAT(ChildNames(b), ElementsAre("First"));
}

TEST_F(SceneObjectTest, SiblingIndexOperationsReorderChildren) {
    // The lambdas capture nothing, so they convert to plain function pointers. Each expected order
    // starts from A, B, C, D.
    struct Case {
        const char* what;
        void (*apply)(SceneObject* parent);
        std::vector<std::string> expected;
    };
    // An index means the place after the move: A sent to 2 gives B, C, A, D, whereas inserting
    // before the old third child would give B, A, C, D. Out-of-range values are pulled in, 99 to 3
    // and -5 to 0.
    const std::vector<Case> cases = {
        {"first to last",
         [](SceneObject* p) { p->Child(0)->SetAsLastSibling(); },
         {"B", "C", "D", "A"}},
        {"last to first",
         [](SceneObject* p) { p->Child(3)->SetAsFirstSibling(); },
         {"D", "A", "B", "C"}},
        {"to the middle",
         [](SceneObject* p) { p->Child(0)->SetSiblingIndex(2); },
         {"B", "C", "A", "D"}},
        {"past the end clamps",
         [](SceneObject* p) { p->Child(1)->SetSiblingIndex(99); },
         {"A", "C", "D", "B"}},
        {"negative clamps",
         [](SceneObject* p) { p->Child(2)->SetSiblingIndex(-5); },
         {"C", "A", "B", "D"}},
        {"the last one to last",
         [](SceneObject* p) { p->Child(3)->SetAsLastSibling(); },
         {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* parent = engine.Create("Parent");
        for (const char* name : {"A", "B", "C", "D"})
            engine.Create(name, parent);
        c.apply(parent);
        EXPECT_THAT(ChildNames(parent), ::testing::ElementsAreArray(c.expected));
        // The neighbours shift as well, so the index of each child is checked and not just that of
        // the moved one.
        for (std::size_t i = 0; i < parent->ChildCount(); ++i)
            EXPECT_EQ(parent->Child(i)->SiblingIndex(), static_cast<int>(i));
        engine->Destroy(parent);
        // Lets the destruction finish before the next case builds another "Parent".
        engine.Step();
    }
}

TEST_F(SceneObjectTest, RelativeFindWalksChildrenByNameActiveOrNot) {
    SceneObject* root = engine.Create("Root");
    SceneObject* panel = engine.Create("Panel", root);
    engine.Create("Panel", root);  // a later namesake is never the answer
    SceneObject* button = engine.Create("ReGame Button", panel);
    // Switched off before the searches: a find relative to an object ignores active flags, while
    // those of the engine can take them into account.
    panel->SetActive(false);
    EXPECT_EQ(root->Find("Panel/ReGame Button"), button);
    EXPECT_EQ(root->Find("Panel"), panel);
    EXPECT_EQ(root->Find(""), root);
    EXPECT_EQ(root->Find("Panel/Missing"), nullptr);
    EXPECT_EQ(root->Find("ReGame Button"), nullptr);  // not a child of root itself
    EXPECT_EQ(button->Path(), "Root/Panel/ReGame Button");

    // FindPath accepts inactive objects unless told otherwise; Find below has the opposite
    // default, so the same path gives different answers.
    EXPECT_EQ(engine->FindPath("Root/Panel/ReGame Button"), button);
    EXPECT_EQ(engine->FindPath("Root/Panel/ReGame Button", /*includeInactive=*/false), nullptr);
    EXPECT_EQ(engine->FindPath("Panel/ReGame Button"), nullptr);  // paths start at a root
    EXPECT_EQ(engine->FindPath("Root"), root);
    // A search by name that holds a slash is a path from a root.
    EXPECT_EQ(engine->Find("Root/Panel/ReGame Button"), nullptr);  // under an inactive panel
    EXPECT_EQ(engine->Find("Root/Panel/ReGame Button", /*includeInactive=*/true), button);
}

TEST_F(SceneObjectTest, FindByNameWalksLiveObjectsInCreationOrderLeavingOutHiddenAndInactiveOnes) {
    // Four namesakes, each of the first three ruled out for its own reason, so the default search
    // has to pass over them to reach the last.
    SceneObject* hidden = engine.Create("Thing");
    hidden->SetHidden(true);
    SceneObject* inactive = engine.Create("Thing");
    inactive->SetActive(false);
    SceneObject* doomed = engine.Create("Thing");
    SceneObject* visible = engine.Create("Thing");
    engine->Destroy(doomed);
    engine.Step();

    EXPECT_EQ(engine->Find("Thing"), visible);
    // Asking for inactive objects does not bring in hidden ones, so the answer is the second
    // object and not the first.
    EXPECT_EQ(engine->Find("Thing", /*includeInactive=*/true), inactive);
    EXPECT_EQ(engine->Find("Nothing"), nullptr);
    visible->SetActive(false);
    EXPECT_EQ(engine->Find("Thing"), nullptr);
}

TEST_F(SceneObjectTest, FindComponentsWalksObjectsInCreationOrder) {
    SceneObject* a = engine.Create("A");
    SceneObject* b = engine.Create("B");
    SceneObject* c = engine.Create("C", a);  // created after B though it sits under A
    SceneObject* off = engine.Create("Off");
    SceneObject* hidden = engine.Create("Hidden");
    // Markers are added in another order than the objects were created, so a search that followed
    // the order of adding would give B, C, A.
    for (SceneObject* o : {b, c, a, off, hidden})
        o->AddComponent<Marker>();
    // A second marker on the same object is reported separately, hence "A" twice in the results.
    a->AddComponent<Marker>();
    off->SetActive(false);
    hidden->SetHidden(true);

    auto owners = [](const std::vector<Marker*>& found) {
        std::vector<std::string> names;
        for (const Marker* m : found)
            names.push_back(m->Object().Name());
        return names;
    };
    EXPECT_THAT(owners(engine->FindComponents<Marker>()), ElementsAre("A", "A", "B", "C"));
    // The first flag lets in inactive objects, the second hidden ones; each group still takes its
    // place by creation order.
    EXPECT_THAT(owners(engine->FindComponents<Marker>(true)),
                ElementsAre("A", "A", "B", "C", "Off"));
    EXPECT_THAT(owners(engine->FindComponents<Marker>(true, true)),
                ElementsAre("A", "A", "B", "C", "Off", "Hidden"));
    EXPECT_EQ(&engine->FindComponent<Marker>()->Object(), a);
    off->SetActive(true);
    // Switching A off also takes out C beneath it, which leaves B as the first match.
    a->SetActive(false);
    EXPECT_EQ(&engine->FindComponent<Marker>()->Object(), b);
    EXPECT_EQ(engine->FindComponent<Stats>(true, true), nullptr);
}

TEST_F(SceneObjectTest, FindWithTagReturnsActiveVisibleObjectsInCreationOrder) {
    SceneObject* first = engine.Create("First");
    SceneObject* off = engine.Create("Off");
    SceneObject* second = engine.Create("Second");
    SceneObject* other = engine.Create("Other");
    for (SceneObject* o : {first, off, second})
        o->SetTag("Player");
    // Placed between the two matches, so leaving it out shows in the middle of the list.
    off->SetActive(false);
    EXPECT_EQ(engine->FindWithTag("Player"), first);
    EXPECT_THAT(Names(engine->FindAllWithTag("Player")), ElementsAre("First", "Second"));
    // An object that was never given a tag answers to "Untagged".
    EXPECT_TRUE(other->CompareTag("Untagged"));
    EXPECT_EQ(engine->FindWithTag("Nobody"), nullptr);
}

TEST_F(SceneObjectTest, ComponentLookupsUpAndDownTheTreeHonourTheActiveFlags) {
    SceneObject* root = engine.Create("Root");
    SceneObject* off = engine.Create("Off", root);
    SceneObject* deep = engine.Create("Deep", off);
    SceneObject* on = engine.Create("On", root);
    Stats* deepStats = deep->AddComponent<Stats>();
    Stats* onStats = on->AddComponent<Stats>();
    // Deep's own flag stays on, but an inactive parent makes it count as inactive in the searches
    // below.
    off->SetActive(false);

    EXPECT_EQ(root->GetComponentInChildren<Stats>(), onStats);
    // The walk goes down each branch before the next one: Deep, two levels down under Off, comes
    // before On, which is only one level down.
    EXPECT_EQ(root->GetComponentInChildren<Stats>(true), deepStats);
    EXPECT_EQ(root->GetComponentsInChildren<Stats>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Stats>(true).size(), 2u);
    // The upward search starts at the object itself and does not mind that Deep is inactive.
    EXPECT_EQ(deep->GetComponentInParent<Stats>(), deepStats);
    // Neither Off nor Root has the component, and the one further down on Deep must not be picked
    // up.
    EXPECT_EQ(off->GetComponentInParent<Stats>(), nullptr);
    // A component's lookup goes to the object it sits on, so it can find itself.
    EXPECT_EQ(deepStats->GetComponent<Stats>(), deepStats);
}

TEST_F(SceneObjectTest, WorldTransformComposesParentsAndSettingItWorksBackToLocal) {
    SceneObject* parent = engine.Create("Parent");
    SceneObject* child = engine.Create("Child", parent);
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    child->SetLocalPosition({1, 0, 0});
    // A quarter turn about Y sends +X to -Z; the parent's scale doubles it.
    EXPECT_TRUE(Near(child->Position(), {10, 0, -2}));
    // A direction takes the rotation but not the scale, so it keeps length 1.
    EXPECT_TRUE(Near(child->Right(), {0, 0, -1}));

    // Working back: (10, 4, 0) less the parent's (10, 0, 0) is (0, 4, 0). Undoing a turn about Y
    // leaves that as it is, and undoing the scale of 2 gives (0, 2, 0).
    child->SetPosition({10, 4, 0});
    EXPECT_TRUE(Near(child->Position(), {10, 4, 0}));
    EXPECT_TRUE(Near(child->LocalPosition(), {0, 2, 0}));
    // The offset is in world axes. Read in the parent's turned space it would have moved the child
    // along X.
    child->Translate({0, 0, -2});
    EXPECT_TRUE(Near(child->Position(), {10, 4, -2}));

    const glm::quat world = glm::quat(glm::radians(glm::vec3(0, 45, 0)));
    // The argument is a world rotation, so the local one makes up the difference: 45 less the
    // parent's 90 is -45, reported as a negative angle and not as 315.
    child->SetRotation(world);
    EXPECT_TRUE(Near(child->Forward(), world * glm::vec3(0, 0, 1)));
    EXPECT_TRUE(Near(child->LocalEulerAngles(), {0, -45, 0}));
}

TEST_F(SceneObjectTest, DestroyingAParentTakesItsChildrenAndAChildLeavesItsParent) {
    SceneObject* root = engine.Create("Root");
    SceneObject* keep = engine.Create("Keep", root);
    SceneObject* gone = engine.Create("Gone", root);
    engine.Create("GoneToo", gone);
    engine->Destroy(gone);
    engine.Step();
    EXPECT_THAT(ChildNames(root), ElementsAre("Keep"));
    // Inactive objects are included, so a grandchild that was merely switched off would be found
    // here.
    EXPECT_EQ(engine->Find("GoneToo", true), nullptr);

    // Taken before the root is destroyed, since the plain pointer must not be used afterwards.
    Ref<SceneObject> keepRef(keep);
    engine->Destroy(root);
    engine.Step();
    EXPECT_FALSE(keepRef);
    EXPECT_TRUE(engine->Objects().empty());
}

// The template of the cloning tests:
//   Template (tag Enemy, layer 3, moved, turned, scaled; Stats, Recorder T)
//     Hidden part (inactive; Recorder H)
//     Body (Recorder B)
//       Head (Stats, Recorder Hd)
class InstantiateTest : public SceneObjectTest {
protected:
    // Builds a tree whose values differ from the defaults wherever a clone could lose them, then
    // uses up the original's first frame.
    void SetUp() override {
        original = engine.Create("Template");
        original->SetTag("Enemy");
        original->SetLayer(3);
        original->SetLocalPosition({1, 2, 3});
        original->SetLocalEulerAngles({0, 30, 0});
        original->SetLocalScale({2, 2, 2});
        Stats* stats = original->AddComponent<Stats>();
        stats->health = 42;
        stats->title = "boss";
        original->AddComponent<Recorder>("T", journal);
        SceneObject* part = engine.Create("Hidden part", original);
        // Switched off before its recorder is added, so this part stays without creation hooks, in
        // the template and in the clones.
        part->SetActive(false);
        part->AddComponent<Recorder>("H", journal);
        SceneObject* body = engine.Create("Body", original);
        body->AddComponent<Recorder>("B", journal);
        SceneObject* head = engine.Create("Head", body);
        head->SetLocalPosition({0, 1, 0});
        head->AddComponent<Stats>()->health = 7;
        head->AddComponent<Recorder>("Hd", journal);
        // Lets the original's Start hooks run now, so that a Start seen later can only come from a
        // clone. The Take after it discards the template's own entries.
        engine.Step();
        journal.Take();
    }

    SceneObject* original = nullptr;
};

TEST_F(InstantiateTest, TheCloneCopiesTheWholeTreeWithItsFlagsTransformsAndFieldValues) {
    SceneObject* clone = engine->Instantiate(*original);
    ASSERT_NE(clone, original);
    // The name is copied as it is, without a suffix, so searches by name see two objects called
    // "Template".
    EXPECT_EQ(clone->Name(), "Template");
    EXPECT_EQ(clone->Tag(), "Enemy");
    EXPECT_EQ(clone->Layer(), 3);
    // Exact comparison is right here, as transforms are copied and not recomputed.
    EXPECT_EQ(clone->LocalPosition(), original->LocalPosition());
    EXPECT_EQ(clone->LocalRotation(), original->LocalRotation());
    EXPECT_EQ(clone->LocalScale(), original->LocalScale());
    EXPECT_EQ(clone->Parent(), nullptr);
    EXPECT_THAT(ChildNames(clone), ElementsAre("Hidden part", "Body"));
    EXPECT_FALSE(clone->Find("Hidden part")->ActiveSelf());
    SceneObject* head = clone->Find("Body/Head");
    ASSERT_NE(head, nullptr);
    // Makes sure the descendants are new objects too and not shared with the original.
    EXPECT_NE(head, original->Find("Body/Head"));
    EXPECT_EQ(head->LocalPosition(), glm::vec3(0, 1, 0));

    Stats* stats = clone->GetComponent<Stats>();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->health, 42);
    EXPECT_EQ(stats->title, "boss");
    // A copied component has to be tied to its new object; a bare copy of the fields would still
    // point to the original.
    EXPECT_EQ(&stats->Object(), clone);
    EXPECT_EQ(head->GetComponent<Stats>()->health, 7);
    EXPECT_EQ(clone->GetComponent<Recorder>()->label, "T");

    stats->health = 1;  // the clone's fields are its own
    EXPECT_EQ(original->GetComponent<Stats>()->health, 42);
}

TEST_F(InstantiateTest,
       TheClonesCreationHooksRunBeforeInstantiateReturnsForItsActivePartsInDiscoveryOrder) {
    // The root's creation hook already sees the whole clone with its fields.
    original->GetComponent<Recorder>()->onHook = [](Recorder& self, coretest::Hook hook) {
        // The callback was set on the original, whose creation is long past. It runs because the
        // clone's recorder copies it along with the other fields.
        if (hook != coretest::Hook::Create)
            return;
        // Looks through the clone's own tree, so finding health 7 proves that the children and
        // their fields were in place before the root's Create.
        SceneObject* head = self.Object().Find("Body/Head");
        self.journal->Add(head && head->GetComponent<Stats>()->health == 7 ? "head ready"
                                                                           : "no head");
    };
    engine->Instantiate(*original);
    // "head ready" falls between Create and Enable of the root because the callback runs within
    // the hook. The inactive part adds no entries.
    EXPECT_THAT(journal.Take(), ElementsAre("T.Create", "head ready", "T.Enable", "B.Create",
                                            "B.Enable", "Hd.Create", "Hd.Enable"));
    engine.Step();
    std::vector<std::string> frame = journal.Take();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "T.Start"), 1);  // only the clone is new
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "H.Start"), 0);
}

TEST_F(InstantiateTest, AnInactiveTemplateGivesAnInactiveCloneWhoseHooksWaitForActivation) {
    original->SetActive(false);
    // Drops the entries that switching off the original has just written.
    journal.Take();
    SceneObject* clone = engine->Instantiate(*original);
    EXPECT_FALSE(clone->ActiveSelf());
    EXPECT_THAT(journal.Take(), IsEmpty());
    // Activation runs the waiting hooks at once, without a Step. H stays silent because its own
    // object is still off.
    clone->SetActive(true);
    EXPECT_THAT(journal.Take(), ElementsAre("T.Create", "T.Enable", "B.Create", "B.Enable",
                                            "Hd.Create", "Hd.Enable"));
}

TEST_F(InstantiateTest, ADisabledComponentStaysDisabledInTheClone) {
    original->GetComponent<Recorder>()->SetEnabled(false);
    journal.Take();
    SceneObject* clone = engine->Instantiate(*original);
    EXPECT_FALSE(clone->GetComponent<Recorder>()->Enabled());
    // T has Create but no Enable: creation depends on the object being active, enabling on the
    // component's own switch as well.
    EXPECT_THAT(journal.Take(),
                ElementsAre("T.Create", "B.Create", "B.Enable", "Hd.Create", "Hd.Enable"));
}

TEST_F(InstantiateTest, AComponentThatCannotBeCopiedIsLeftOutWithAnErrorLine) {
    original->AddComponent<Unique>();
    // One component that cannot be copied does not stop the cloning; the rest of the tree still
    // arrives.
    SceneObject* clone = engine->Instantiate(*original);
    EXPECT_EQ(clone->GetComponent<Unique>(), nullptr);
    EXPECT_NE(clone->GetComponent<Stats>(), nullptr);
    EXPECT_TRUE(engine.Log().Contains("cannot be copied"));
    // The error line names the object concerned, so the culprit can be found in a large scene.
    EXPECT_TRUE(engine.Log().Contains("Template"));
}

TEST_F(InstantiateTest, AClonePutUnderAParentIsItsLastChildAndFollowsItsActiveState) {
    SceneObject* holder = engine.Create("Holder");
    engine.Create("Earlier", holder);
    // The clone's own flag stays on, but under an inactive holder it is not active, so its hooks
    // wait for the holder.
    holder->SetActive(false);
    SceneObject* clone = engine->Instantiate(*original, holder);
    EXPECT_EQ(clone->Parent(), holder);
    // "Earlier" has index 0, so the clone follows it at 1.
    EXPECT_EQ(clone->SiblingIndex(), 1);
    EXPECT_THAT(journal.Take(), IsEmpty());
    holder->SetActive(true);
    EXPECT_THAT(journal.Take(), ElementsAre("T.Create", "T.Enable", "B.Create", "B.Enable",
                                            "Hd.Create", "Hd.Enable"));
}

TEST_F(InstantiateTest, CloningUnderTheOriginalOrOneOfItsDescendantsCopiesTheTreeOnce) {
    // When the clone hangs inside the tree being copied, a copy that read the children as it went
    // would meet its own output and copy it again.
    for (const char* where : {"", "Body", "Body/Head"}) {
        SCOPED_TRACE(std::string("under \"") + where + "\"");
        SceneObject* parent = original->Find(where);
        const std::size_t before = engine->Objects().size();
        SceneObject* clone = engine->Instantiate(*original, parent);
        EXPECT_EQ(clone->Parent(), parent);
        // Four new objects: Template, Hidden part, Body and Head.
        EXPECT_EQ(engine->Objects().size(), before + 4);
        EXPECT_THAT(ChildNames(clone), ElementsAre("Hidden part", "Body"));
        EXPECT_THAT(ChildNames(clone->Find("Body")), ElementsAre("Head"));
        // Matters most when the parent is the original's Head, which then holds the clone as a
        // child; the cloned Head must not have one.
        EXPECT_EQ(clone->Find("Body/Head")->ChildCount(), 0u);
        engine->Destroy(clone);
        // Returns the template to its four objects, so each pass counts from the same tree.
        engine.Step();
    }
}

TEST_F(InstantiateTest, ClonesComeAfterEveryEarlierObjectInSearches) {
    SceneObject* clone = engine->Instantiate(*original);
    EXPECT_EQ(engine->Find("Template"), original);
    const auto all = engine->FindComponents<Stats>();
    // Two per tree, on the root and on Head. In creation order the original's pair takes places 0
    // and 1, so the clone's root is at 2.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(&all[2]->Object(), clone);
}

}  // namespace
