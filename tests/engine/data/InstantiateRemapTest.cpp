/*
 * Checks how Instantiate treats references when it copies an object tree: those leading into the
 * tree are turned to the copy, those leading out of it stay as they were. Both tests load one
 * scene in which "Hero" refers to itself, to its child "Hand" and to the separate "World", through
 * plain fields and through bound calls. The first test compares the fields, the second fires the
 * copied event and reads the journal to see who was called.
 */
#include <gtest/gtest.h>

#include "DataFilesFixture.h"
#include "DataTestTypes.h"
#include "engine/core/Engine.h"

namespace engine::datatest {
namespace {

using InstantiateRemapTest = DataFilesFixture;

// "Hero" refers inside its own tree and out of it, to "World".
const char* const kScene = R"({"objects": [
    {"name": "World", "components": [{"type": "Receiver", "fields": {"label": "world"}}]},
    {"name": "Hero",
     "components": [{"type": "Sampler", "fields": {
        "target": "Hero/Hand",
        "targets": ["Hero/Hand", "World", "Hero"],
        "receiver": "Hero/Hand",
        "chosenReceiver": "World",
        "onFire": [
            {"target": "Hero/Hand", "component": "Receiver", "operation": "Point", "argument": "Hero/Hand"},
            {"target": "World", "component": "Receiver", "operation": "Point", "argument": "Hero"},
            {"target": "Hero/Hand", "operation": "SetActive", "argument": false}
        ]}}],
     "children": [{"name": "Hand", "components": [{"type": "Receiver", "fields": {"label": "hand"}}]}]}
]})";

// Covers single references, a list and component references, each compared by pointer, since the
// copy has an equally named "Hand".
TEST_F(InstantiateRemapTest, ReferencesIntoTheCopiedTreePointAtTheCopy) {
    ASSERT_TRUE(LoadSceneText(kScene));
    SceneObject* hero = Find("Hero");
    SceneObject* world = Find("World");
    SceneObject* copy = GetEngine().Instantiate(*hero);
    ASSERT_NE(copy, nullptr);
    SceneObject* hand = copy->Find("Hand");
    ASSERT_NE(hand, nullptr);
    // Guards the checks below: if both trees shared one "Hand", they would prove nothing.
    ASSERT_NE(hand, hero->Find("Hand"));

    auto* s = copy->GetComponent<Sampler>();
    EXPECT_EQ(s->target.Get(), hand);
    ASSERT_EQ(s->targets.size(), 3u);
    EXPECT_EQ(s->targets[0].Get(), hand);
    EXPECT_EQ(s->targets[1].Get(), world) << "outside the copied tree: kept";
    // A reference to the copied root itself counts as inside the tree.
    EXPECT_EQ(s->targets[2].Get(), copy);
    EXPECT_EQ(s->receiver.Get(), hand->GetComponent<Receiver>());
    EXPECT_EQ(s->chosenReceiver.Get(), world->GetComponent<Receiver>());
    // Sampler notes this in OnCreate, so the hook can already use its references.
    EXPECT_TRUE(s->targetAtCreate) << "remapped before the copy's creation hook";

    // The original is untouched.
    auto* original = hero->GetComponent<Sampler>();
    // Turning the copy's references must not write through to the source.
    EXPECT_EQ(original->target.Get(), hero->Find("Hand"));
}

// Both the target and the object argument of a bound call have to be turned to the copy, while a
// listener added from code stays with the original.
TEST_F(InstantiateRemapTest, ACopiedEventCallsTheCopyAndLeavesCodeListenersBehind) {
    ASSERT_TRUE(LoadSceneText(kScene));
    SceneObject* hero = Find("Hero");
    std::vector<std::string> journal;
    // The original's "Hand" writes to the same journal, so a call that went to it by mistake would
    // show up as "hand:Point ...".
    hero->Find("Hand")->GetComponent<Receiver>()->journal = &journal;
    Find("World")->GetComponent<Receiver>()->journal = &journal;
    hero->GetComponent<Sampler>()->onFire.AddListener(
        [&journal] { journal.push_back("original's listener"); });

    SceneObject* copy = GetEngine().Instantiate(*hero);
    ASSERT_NE(copy, nullptr);
    // New names tell copy and original apart in the journal. The calls still arrive, as they no
    // longer depend on the paths in the file.
    copy->SetName("Copy");
    SceneObject* hand = copy->Find("Hand");
    hand->SetName("CopiedHand");
    hand->GetComponent<Receiver>()->label = "copied hand";
    hand->GetComponent<Receiver>()->journal = &journal;

    copy->GetComponent<Sampler>()->onFire.Invoke();

    // The first call has target and argument inside the tree, the second keeps "World" as its
    // target but is passed the copy. The listener's line is absent.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"copied hand:Point CopiedHand", "world:Point Copy"}));
    // The third call writes no line, so its effect is checked on the objects: the copied hand is
    // off, the original still on.
    EXPECT_FALSE(hand->ActiveSelf());
    EXPECT_TRUE(hero->Find("Hand")->ActiveSelf());
}

}  // namespace
}  // namespace engine::datatest
