/*
 * Loads sound scene files and checks the objects that come out: field values, object headers,
 * creation order, resolved references and the behaviour of bound events. Most tests share the
 * kEveryKind scene, whose Sampler has each registered field filled and eight calls on onFire, and
 * the receivers write those calls to a journal owned by the test. The others use small scenes of
 * their own for order, duplicate names and templates. One test damages the shared scene at random
 * and checks that a refused load leaves the existing objects alone.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include <random>
#include <string>

#include <glm/gtc/epsilon.hpp>

#include "DataFilesFixture.h"
#include "DataTestTypes.h"
#include "engine/core/Engine.h"

namespace engine::datatest {
namespace {

// Provides the data asset that kEveryKind names in its "settings" field.
class SceneFileTest : public DataFilesFixture {
protected:
    void SetUp() override {
        // The base goes first, as WriteResource belongs to it. The asset must be on disk before a
        // test loads kEveryKind, because a missing asset is a fault that refuses the whole scene.
        DataFilesFixture::SetUp();
        WriteResource("测试参数SO.json",
                      R"({"type": "TestSettings", "fields": {"version": 3, "title": "参数"}})");
    }
};

// One object of every kind a field can hold; paths point forward and back.
const char* const kEveryKind = R"({
  "objects": [
    {
      "name": "Stage",
      "tag": "Player",
      "layer": 5,
      "transform": {"position": [1, 2, 3], "rotation": [10, 30, 0], "scale": [2, 2, 2]},
      "components": [
        {
          "type": "Sampler",
          "fields": {
            "count": 42,
            "speed": 1.5,
            "precise": 0.125,
            "flag": true,
            "label": "开始",
            "size": [10, 20],
            "offset": [1, 2, 3],
            "margins": [1, 2, 3, 4],
            "tint": [1, 0.5, 0, 0.25],
            "hexTint": "#FF000080",
            "mood": "正常屏蔽",
            "moods": ["生气", "平静"],
            "weights": [0.5, 2],
            "names": ["a", "b", "c"],
            "switches": [true, false, true],
            "points": [[0, 0, 0], [1, 1, 1]],
            "target": "Stage/Left",
            "targets": ["Stage/Left", "Stage/Right", null],
            "receiver": "Stage/Right",
            "chosenReceiver": {"path": "Stage/Right", "component": "LoudReceiver"},
            "settings": "测试参数SO",
            "reward": {"item": "钻石", "count": 2, "bonus": [1, 2]},
            "rewards": [{"item": "金币", "count": 10}, {"item": "体力", "bonus": [5]}],
            "onFire": [
              {"target": "Stage/Right", "component": "Receiver", "operation": "Ping"},
              {"target": "Stage/Right", "component": "Receiver", "operation": "Count", "argument": 3},
              {"target": "Stage/Right", "component": "Receiver", "operation": "Scale", "argument": 0.5},
              {"target": "Stage/Right", "component": "Receiver", "operation": "Say", "argument": "你好"},
              {"target": "Stage/Right", "component": "Receiver", "operation": "Toggle", "argument": false},
              {"target": "Stage/Right", "component": "Receiver", "operation": "Point", "argument": "Stage/Left"},
              {"target": "Stage/Left", "operation": "SetActive", "argument": false},
              {"target": "Stage/Right", "component": "LoudReceiver", "operation": "Shout"}
            ]
          }
        }
      ],
      "children": [
        {"name": "Left", "components": [{"type": "Receiver", "fields": {"label": "left"}}]},
        {
          "name": "Right",
          "active": true,
          "components": [
            {"type": "Receiver", "enabled": false, "fields": {"label": "right"}},
            {"type": "LoudReceiver", "fields": {"label": "loud", "volume": 11}}
          ]
        }
      ]
    }
  ]
})";

// Compares each field with the text above. Values such as 1.5 and 0.125 are exact in binary, so
// they survive the reading unchanged.
TEST_F(SceneFileTest, ASceneFileGivesEveryFieldKindItsValue) {
    ASSERT_TRUE(LoadSceneText(kEveryKind));
    SceneObject* stage = Find("Stage");
    ASSERT_NE(stage, nullptr);
    auto* s = stage->GetComponent<Sampler>();
    ASSERT_NE(s, nullptr);

    EXPECT_EQ(s->count, 42);
    EXPECT_FLOAT_EQ(s->speed, 1.5f);
    EXPECT_DOUBLE_EQ(s->precise, 0.125);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->label, "开始");
    EXPECT_EQ(s->size, glm::vec2(10, 20));
    EXPECT_EQ(s->offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(s->margins, glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(s->tint, (Color{1.0f, 0.5f, 0.0f, 0.25f}));
    EXPECT_FLOAT_EQ(s->hexTint.r, 1.0f);
    EXPECT_FLOAT_EQ(s->hexTint.g, 0.0f);
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502, and not exactly one half.
    EXPECT_FLOAT_EQ(s->hexTint.a, 128.0f / 255.0f);
    // Names in the file become enumeration values, here 7 for "正常屏蔽", and the list below keeps the
    // file's order.
    EXPECT_EQ(s->mood, Mood::Muted);
    EXPECT_EQ(s->moods, (std::vector<Mood>{Mood::Angry, Mood::Calm}));
    EXPECT_EQ(s->weights, (std::vector<float>{0.5f, 2.0f}));
    EXPECT_EQ(s->names, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(s->switches, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(s->points.size(), 2u);
    EXPECT_EQ(s->points[1], glm::vec3(1, 1, 1));

    SceneObject* left = Find("Stage/Left");
    SceneObject* right = Find("Stage/Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(s->target.Get(), left);
    ASSERT_EQ(s->targets.size(), 3u);
    EXPECT_EQ(s->targets[0].Get(), left);
    EXPECT_EQ(s->targets[1].Get(), right);
    // A null in the list keeps its place as an empty reference, so the list still has three
    // elements.
    EXPECT_FALSE(s->targets[2]);
    // A path alone takes the first component that fits; naming the type picks it.
    EXPECT_EQ(s->receiver.Get(), right->GetComponents<Receiver>()[0]);
    // "Right" has two components that are Receivers, a plain one first and then the LoudReceiver,
    // so a bare path could not reach the second.
    EXPECT_EQ(s->chosenReceiver.Get(), right->GetComponent<LoudReceiver>());
    EXPECT_EQ(s->chosenReceiver->label, "loud");

    ASSERT_NE(s->settings, nullptr);
    EXPECT_EQ(s->settings->version, 3);
    // The same object and not an equal one: the scene and later code share a single loaded asset.
    EXPECT_EQ(s->settings.get(), Resources::Load<Settings>("测试参数SO").get());

    EXPECT_EQ(s->reward.item, "钻石");
    EXPECT_EQ(s->reward.bonus, (std::vector<int>{1, 2}));
    ASSERT_EQ(s->rewards.size(), 2u);
    EXPECT_EQ(s->rewards[0].count, 10);
    EXPECT_EQ(s->rewards[1].item, "体力");
    // The second record leaves out "count", so the member keeps its default of 0.
    EXPECT_EQ(s->rewards[1].count, 0);
    EXPECT_EQ(s->rewards[1].bonus, (std::vector<int>{5}));
}

// Covers what is set on the object or component itself and not through registered fields.
TEST_F(SceneFileTest, ObjectHeadersAndComponentFlagsComeFromTheFile) {
    ASSERT_TRUE(LoadSceneText(kEveryKind));
    SceneObject* stage = Find("Stage");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->Tag(), "Player");
    EXPECT_EQ(stage->Layer(), 5);
    EXPECT_EQ(stage->LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(stage->LocalScale(), glm::vec3(2, 2, 2));
    // Angles are compared with a small tolerance, unlike position and scale, which must come back
    // exactly.
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(stage->LocalEulerAngles(), glm::vec3(10, 30, 0), 1e-3f)));
    SceneObject* right = Find("Stage/Right");
    ASSERT_NE(right, nullptr);
    // Only the first Receiver has "enabled": false. The LoudReceiver beside it leaves the key out
    // and is enabled by default.
    EXPECT_FALSE(right->GetComponents<Receiver>()[0]->Enabled());
    EXPECT_TRUE(right->GetComponent<LoudReceiver>()->Enabled());
    EXPECT_EQ(right->GetComponent<LoudReceiver>()->volume, 11);
}

// A parent comes before its children, and a whole subtree before the next sibling: A1a is listed
// ahead of A2.
TEST_F(SceneFileTest, ObjectsAreDiscoveredDepthFirstInFileOrder) {
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
        {"name": "A", "children": [{"name": "A1", "children": [{"name": "A1a"}]}, {"name": "A2"}]},
        {"name": "B"}]})"));
    std::vector<std::string> order;
    for (const auto& o : GetEngine().Objects())
        order.push_back(o->Path());
    EXPECT_EQ(order, (std::vector<std::string>{"A", "A/A1", "A/A1/A1a", "A/A2", "B"}));
}

// Sampler copies a few values in OnCreate, and those copies are checked here, as the fields
// themselves would look right even if they had been filled after the hook. The count starts at -1,
// so 42 can only come from the file.
TEST_F(SceneFileTest, FieldsAndReferencesAreInPlaceBeforeTheCreationHookRuns) {
    ASSERT_TRUE(LoadSceneText(kEveryKind));
    auto* s = Find("Stage")->GetComponent<Sampler>();
    EXPECT_TRUE(s->created);
    EXPECT_EQ(s->countAtCreate, 42);
    // The target is a child of the object whose hook runs, so the children must exist before the
    // parent's hook.
    EXPECT_TRUE(s->targetAtCreate);
    EXPECT_EQ(s->callsAtCreate, 8u);
}

TEST_F(SceneFileTest, BoundEventCallsFireInFileOrderAndMixWithCodeListeners) {
    ASSERT_TRUE(LoadSceneText(kEveryKind));
    SceneObject* left = Find("Stage/Left");
    SceneObject* right = Find("Stage/Right");
    auto* s = Find("Stage")->GetComponent<Sampler>();
    std::vector<std::string> journal;
    // GetComponents also returns the derived LoudReceiver, so both components write to one journal
    // and their order can be compared.
    for (Receiver* r : right->GetComponents<Receiver>())
        r->journal = &journal;
    s->onFire.AddListener([&journal] { journal.push_back("code"); });

    s->onFire.Invoke();

    // The authored calls come first and the code listener last. Scale shows six decimals because
    // of std::to_string, and Shout appears as "Count 11" since it passes its volume to Count. The
    // plain Receiver is disabled in the file, yet its operations are still called.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "right:Ping", "right:Count 3", "right:Scale 0.500000", "right:Say 你好",
                           "right:Toggle off", "right:Point Left", "loud:Count 11", "code"}));
    // SetActive is the seventh call and leaves no line in the journal, so it is checked by its
    // effect.
    EXPECT_FALSE(left->ActiveSelf());
}

// Calls from the file and listeners from code are kept apart: removing one listener or all of them
// must not touch the eight calls.
TEST_F(SceneFileTest, RemovingCodeListenersKeepsTheAuthoredCalls) {
    ASSERT_TRUE(LoadSceneText(kEveryKind));
    auto* s = Find("Stage")->GetComponent<Sampler>();
    std::vector<std::string> journal;
    for (Receiver* r : Find("Stage/Right")->GetComponents<Receiver>())
        r->journal = &journal;
    const auto token = s->onFire.AddListener([&journal] { journal.push_back("removed"); });
    s->onFire.AddListener([&journal] { journal.push_back("kept"); });
    // The token stands for one listener, so the one added after it stays and is the last to write.
    s->onFire.RemoveListener(token);
    s->onFire.Invoke();
    EXPECT_EQ(journal.back(), "kept");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "removed"), 0);

    s->onFire.RemoveAllListeners();
    // Cleared so that the checks below see the second Invoke only; "kept" from the first would
    // otherwise still be in the list.
    journal.clear();
    s->onFire.Invoke();
    EXPECT_EQ(s->onFire.ListenerCount(), 0u);
    EXPECT_EQ(s->onFire.CallCount(), 8u);
    EXPECT_EQ(journal.front(), "right:Ping");
    // Shout is the last authored call, so its line at the end shows that no listener ran after it.
    EXPECT_EQ(journal.back(), "loud:Count 11");
}

// Seven of the eight calls have "Right" as their target and must be passed over without stopping
// the one on "Left".
TEST_F(SceneFileTest, ACallWhoseTargetIsDestroyedIsSkipped) {
    ASSERT_TRUE(LoadSceneText(kEveryKind));
    auto* s = Find("Stage")->GetComponent<Sampler>();
    std::vector<std::string> journal;
    SceneObject* right = Find("Stage/Right");
    for (Receiver* r : right->GetComponents<Receiver>())
        r->journal = &journal;
    GetEngine().Destroy(right);
    // Lets the destruction take effect before the event fires.
    test_.Step();
    s->onFire.Invoke();
    // The journal is still attached to nothing else, so a single line here would mean that a
    // destroyed receiver was called.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(Find("Stage/Left")->ActiveSelf());  // the object's own call still ran
}

// Each of 500 rounds makes one to four small edits to the good text and loads the result. Some
// results are still valid and are accepted; the rest must be refused without changing the objects
// already there.
TEST_F(SceneFileTest, DamagedCopiesOfAGoodFileNeverCrashAndNeverHalfBuild) {
    // Seeded, so every run damages the file the same ways.
    std::mt19937 rng(7);
    const std::string good = kEveryKind;
    // Mostly JSON punctuation, digits and letters of its keywords, so that edits often hit the
    // structure and not only the contents of strings.
    const std::string pieces = "{}[]\",:0123456789abc-/.#eE truenull";
    for (int round = 0; round < 500; ++round) {
        std::string text = good;
        // Plain remainders are used in place of the standard distributions, whose results may
        // differ between libraries, while the output of mt19937 is fixed by the standard.
        for (int edit = 0, edits = 1 + static_cast<int>(rng() % 4); edit < edits; ++edit) {
            // The size cannot reach 0 and break the remainder: four edits remove at most 32 bytes
            // of a far longer text. Positions are bytes, so an edit can also split a Chinese
            // character.
            const std::size_t at = rng() % text.size();
            const char piece = pieces[rng() % pieces.size()];
            switch (rng() % 3) {
                case 0:
                    text[at] = piece;
                    break;
                case 1:
                    // Takes out one to eight bytes; erase stops at the end of the text if fewer
                    // are left.
                    text.erase(at, 1 + rng() % 8);
                    break;
                default:
                    text.insert(at, 1, piece);
                    break;
            }
        }
        // A refused file leaves the scene that was there before exactly as it was.
        std::vector<Ref<SceneObject>> before;
        // Destroyed objects can still be in the list, so they are left out here and in the count
        // below; otherwise the two numbers would not compare.
        for (const auto& o : GetEngine().Objects())
            if (!o->IsDestroyed())
                before.emplace_back(o.get());
        if (LoadSceneText(text)) {
            // A damaged file that loads must also give a tree that can be copied. "Stage" may be
            // missing, since an edit can change its name.
            if (SceneObject* stage = Find("Stage"))
                GetEngine().Instantiate(*stage);
        } else {
            std::size_t live = 0;
            for (const auto& o : GetEngine().Objects()) {
                if (o->IsDestroyed())
                    continue;
                ++live;
                // Compares identity and not names, so an object rebuilt under the same name would
                // be noticed.
                const bool old =
                    std::any_of(before.begin(), before.end(),
                                [&](const Ref<SceneObject>& r) { return r.Get() == o.get(); });
                EXPECT_TRUE(old) << "refused, yet \"" << o->Path() << "\" was built from:\n"
                                 << text;
            }
            // The loop above finds objects that were added; the equal count shows that none were
            // lost.
            EXPECT_EQ(live, before.size()) << "a refused file took objects of the scene before";
        }
        // Runs after accepted and refused rounds alike, so each round starts from a settled scene.
        test_.Step();
    }
}

// Equal names become a fault only when a path has to choose between them. Here the path leads to
// "Solo", which has just one match.
TEST_F(SceneFileTest, DuplicateNamesAreFineWhileNoPathGoesThroughThem) {
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
        {"name": "Root", "children": [{"name": "Twin"}, {"name": "Twin"}, {"name": "Solo"}],
         "components": [{"type": "Sampler", "fields": {"target": "Root/Solo"}}]}]})"));
    auto* s = Find("Root")->GetComponent<Sampler>();
    EXPECT_EQ(s->target.Get(), Find("Root/Solo"));
    EXPECT_EQ(Find("Root")->ChildCount(), 3u);
}

// The template is written against its own root name, "Panel", but placed as "MainPanel". Paths in
// the template and paths in the scene therefore name the same button differently, and both have to
// find it.
TEST_F(SceneFileTest, ATemplatePlacedInASceneIsPartOfItsPaths) {
    WriteResource("UI/Panel.json", R"({"root": {"name": "Panel",
        "components": [{"type": "Sampler", "fields": {"target": "Panel/Button"}}],
        "children": [{"name": "Button", "components": [{"type": "Receiver"}]}]}})");
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
        {"name": "Canvas", "children": [
            {"template": "UI/Panel", "name": "MainPanel", "transform": {"position": [0, 5, 0]}}]},
        {"name": "Watcher", "components": [{"type": "Sampler", "fields": {"receiver": "Canvas/MainPanel/Button"}}]}
    ]})"));
    // The name and position given where the template is placed win over those of its root.
    SceneObject* panel = Find("Canvas/MainPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->LocalPosition(), glm::vec3(0, 5, 0));
    SceneObject* button = Find("Canvas/MainPanel/Button");
    ASSERT_NE(button, nullptr);
    // Paths inside the template start at the template's root, whatever the scene calls it.
    EXPECT_EQ(panel->GetComponent<Sampler>()->target.Get(), button);
    // "Watcher" reaches into the placed template by the scene's names, so the template's objects
    // must be in place before scene paths are resolved.
    EXPECT_EQ(Find("Watcher")->GetComponent<Sampler>()->receiver.Get(),
              button->GetComponent<Receiver>());
}

}  // namespace
}  // namespace engine::datatest
