/*
 * Exercises loading a Template from a JSON resource and building scene objects from it. The
 * fixture writes one panel file, and the tests load it through Resources, instantiate it under a
 * parent object or directly in the engine, then read back the resulting objects and component
 * fields. Sampler and Receiver make references and event calls observable. Loading builds no
 * objects, so one loaded template can serve several instances, whose references must resolve
 * inside each copy.
 */
#include <gtest/gtest.h>

#include "DataFilesFixture.h"
#include "DataTestTypes.h"
#include "engine/core/Engine.h"
#include "engine/data/Template.h"

namespace engine::datatest {
namespace {

// A panel whose root refers to its own button, by object, by component and
// through an editor-bound event.
const char* const kPanel = R"({"root": {
    "name": "Main_UI",
    "components": [{"type": "Sampler", "fields": {
        "count": 5,
        "target": "Main_UI/PowerPanel/Add",
        "receiver": "Main_UI/PowerPanel/Add",
        "onFire": [{"target": "Main_UI/PowerPanel/Add", "component": "Receiver", "operation": "Count", "argument": 1}]
    }}],
    "children": [{"name": "PowerPanel", "active": false, "children": [
        {"name": "Add", "components": [{"type": "Receiver", "fields": {"label": "add"}}]}]}]
}})";

class TemplateTest : public DataFilesFixture {
protected:
    // The base SetUp runs first, so the panel is written into a fixture that is already prepared.
    void SetUp() override {
        DataFilesFixture::SetUp();
        WriteResource("UI/Main_UI.json", kPanel);
    }
};

TEST_F(TemplateTest, ATemplateLoadsByItsResourcePath) {
    const auto panel = Resources::Load<Template>("UI/Main_UI");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ResourcePath(), "UI/Main_UI");
    // The second load must give the same pointer as the one still held in panel, not an equal
    // copy.
    EXPECT_EQ(Resources::Load<Template>("UI/Main_UI"), panel);
    EXPECT_TRUE(GetEngine().Objects().empty()) << "loading checks the file without building it";
}

TEST_F(TemplateTest, TwoInstancesAreIndependentAndTheirReferencesPointInsideThemselves) {
    const auto panel = Resources::Load<Template>("UI/Main_UI");
    ASSERT_NE(panel, nullptr);
    SceneObject* canvas = test_.Create("Canvas");
    SceneObject* first = panel->Instantiate(canvas);
    SceneObject* second = panel->Instantiate(canvas);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->Parent(), canvas);
    EXPECT_EQ(first->Name(), "Main_UI");

    // Find takes a path below the object it is called on, so the root's name is left out here,
    // while the paths in the JSON begin with it.
    SceneObject* firstAdd = first->Find("PowerPanel/Add");
    SceneObject* secondAdd = second->Find("PowerPanel/Add");
    ASSERT_NE(firstAdd, nullptr);
    ASSERT_NE(secondAdd, nullptr);
    auto* a = first->GetComponent<Sampler>();
    auto* b = second->GetComponent<Sampler>();
    EXPECT_EQ(a->target.Get(), firstAdd);
    EXPECT_EQ(b->target.Get(), secondAdd);
    EXPECT_EQ(a->receiver.Get(), firstAdd->GetComponent<Receiver>());
    EXPECT_EQ(b->receiver.Get(), secondAdd->GetComponent<Receiver>());
    EXPECT_FALSE(first->Find("PowerPanel")->ActiveSelf());

    a->count = 99;
    EXPECT_EQ(b->count, 5);
    std::vector<std::string> journal;
    firstAdd->GetComponent<Receiver>()->journal = &journal;
    // The second label is changed at run time while the first keeps "add" from the file. Both
    // write to one journal, so its entries show which receiver each event reached.
    secondAdd->GetComponent<Receiver>()->label = "second";
    secondAdd->GetComponent<Receiver>()->journal = &journal;
    // Firing b before a makes the expected order second, then add. If the events shared a
    // receiver, both entries would carry the same label.
    b->onFire.Invoke();
    a->onFire.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"second:Count 1", "add:Count 1"}));
}

TEST_F(TemplateTest, AnInstanceRunsItsCreationHooksWithEveryFieldInPlace) {
    const auto panel = Resources::Load<Template>("UI/Main_UI");
    ASSERT_NE(panel, nullptr);
    SceneObject* root = panel->Instantiate(GetEngine());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), nullptr);
    auto* s = root->GetComponent<Sampler>();
    EXPECT_TRUE(s->created);
    EXPECT_EQ(s->countAtCreate, 5);
    EXPECT_TRUE(s->targetAtCreate);
    // One call is expected because the panel binds a single entry to onFire, and it must be bound
    // before the creation hook runs.
    EXPECT_EQ(s->callsAtCreate, 1u);
}

TEST_F(TemplateTest, TemplatesPlaceOtherTemplates) {
    WriteResource("UI/Screen.json", R"({"root": {"name": "Screen", "children": [
        {"template": "UI/Main_UI", "name": "Left"}, {"template": "UI/Main_UI", "name": "Right"}],
        "components": [{"type": "Sampler", "fields": {"target": "Screen/Right/PowerPanel/Add"}}]}})");
    const auto screen = Resources::Load<Template>("UI/Screen");
    ASSERT_NE(screen, nullptr);
    SceneObject* root = screen->Instantiate(GetEngine());
    ASSERT_NE(root, nullptr);
    // The placed roots take the names Left and Right, and the outer reference goes through the new
    // name.
    SceneObject* rightAdd = root->Find("Right/PowerPanel/Add");
    ASSERT_NE(rightAdd, nullptr);
    EXPECT_EQ(root->GetComponent<Sampler>()->target.Get(), rightAdd);
    // The nested panel's own path still starts with Main_UI although its root is now called Left,
    // so it has to resolve within that placed copy.
    EXPECT_EQ(root->Find("Left")->GetComponent<Sampler>()->target.Get(),
              root->Find("Left/PowerPanel/Add"));
}

}  // namespace
}  // namespace engine::datatest
