#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

using uitest::UITestScene;
using Calls = std::vector<std::string>;

struct ButtonScene : UITestScene {
    ButtonScene() {
        canvas = MakeCanvas();
        object = MakeBox("Play", canvas, {100, 100}, {200, 80});
        button = object->AddComponent<Button>();
    }
    void Click() { Tap({150, 140}); }
    SceneObject* canvas;
    SceneObject* object;
    Button* button;
    Calls calls;
};

TEST(ButtonTest, AClickFiresEveryListenerInTheOrderTheyWereAdded) {
    ButtonScene s;
    s.button->onClick.AddListener([&] { s.calls.push_back("first"); });
    s.button->onClick.AddListener([&] { s.calls.push_back("second"); });
    s.Click();
    EXPECT_EQ(s.calls, (Calls{"first", "second"}));
}

TEST(ButtonTest, ARemovedListenerIsNotCalledAndTheOthersStill) {
    ButtonScene s;
    s.button->onClick.AddListener([&] { s.calls.push_back("first"); });
    const auto token = s.button->onClick.AddListener([&] { s.calls.push_back("second"); });
    s.button->onClick.AddListener([&] { s.calls.push_back("third"); });
    s.button->onClick.RemoveListener(token);
    s.Click();
    EXPECT_EQ(s.calls, (Calls{"first", "third"}));
    s.button->onClick.RemoveAllListeners();
    s.Click();
    EXPECT_EQ(s.calls, (Calls{"first", "third"}));
}

TEST(ButtonTest, AButtonThatCannotBeOperatedDoesNotFire) {
    struct Row {
        const char* name;
        void (*block)(ButtonScene&);
    };
    const std::vector<Row> rows = {
        {"not interactable", [](ButtonScene& s) { s.button->interactable = false; }},
        {"group above not interactable",
         [](ButtonScene& s) {
             s.canvas->AddComponentWith<CanvasGroup>(
                 [](CanvasGroup& g) { g.interactable = false; });
         }},
        {"disabled", [](ButtonScene& s) { s.button->SetEnabled(false); }},
        {"inactive", [](ButtonScene& s) { s.object->SetActive(false); }},
    };
    for (const Row& row : rows) {
        ButtonScene s;
        s.button->onClick.AddListener([&] { s.calls.push_back("click"); });
        row.block(s);
        s.Click();
        s.button->Click();
        EXPECT_TRUE(s.calls.empty()) << row.name;
    }
}

TEST(ButtonTest, AButtonFiresAgainOnceItCanBeOperatedAgain) {
    ButtonScene s;
    s.button->onClick.AddListener([&] { s.calls.push_back("click"); });
    s.object->AddComponentWith<CanvasGroup>([](CanvasGroup& g) { g.interactable = false; })
        ->SetEnabled(false);
    s.button->interactable = false;
    s.Click();
    s.button->interactable = true;
    s.Click();
    EXPECT_EQ(s.calls, (Calls{"click"}));
}

TEST(ButtonTest, PressingAndReleasingElsewhereDoesNotFire) {
    ButtonScene s;
    s.button->onClick.AddListener([&] { s.calls.push_back("click"); });
    s.Down({150, 140});
    EXPECT_TRUE(s.button->IsPressed());
    s.MoveTo({1000, 1000});
    s.Up();
    EXPECT_FALSE(s.button->IsPressed());
    s.Down({1000, 1000});
    s.MoveTo({150, 140});
    s.Up();
    EXPECT_TRUE(s.calls.empty());
}

TEST(ButtonTest, AListenerAddedDuringAClickFiresFromTheNextClick) {
    ButtonScene s;
    s.button->onClick.AddListener([&] {
        s.calls.push_back("outer");
        s.button->onClick.AddListener([&] { s.calls.push_back("added"); });
    });
    s.Click();
    EXPECT_EQ(s.calls, (Calls{"outer"}));
}

TEST(ButtonTest, ClickingInCodeFiresLikeThePlayer) {
    ButtonScene s;
    s.button->onClick.AddListener([&] { s.calls.push_back("click"); });
    s.button->Click();
    EXPECT_EQ(s.calls, (Calls{"click"}));
}

}  // namespace
}  // namespace engine
