/*
 * Checks that a toggle keeps three things in step: its isOn state, the enabled state of its check
 * mark image, and what it tells its listeners. ToggleScene builds a toggle that starts off and
 * records each value told, so a test can compare the order and number of notifications after
 * clicks or direct calls.
 */
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "UITestScene.h"

namespace engine {
namespace {

using uitest::UITestScene;

struct ToggleScene : UITestScene {
    ToggleScene() {
        SceneObject* object = MakeBox("Music", MakeCanvas(), {0, 0}, {100, 100});
        mark = MakeBox("Checkmark", object, {10, 10}, {80, 80})->GetComponent<Image>();
        // State and check mark are set in the setup callback, so the mark already matches isOn
        // when the first test looks at it.
        toggle = object->AddComponentWith<Toggle>([&](Toggle& t) {
            t.isOn = false;
            t.checkmark = mark;
        });
        toggle->onValueChanged.AddListener([&](bool on) { values.push_back(on); });
    }
    Image* mark;
    Toggle* toggle;
    std::vector<bool> values;
};

TEST(ToggleTest, EachClickFlipsItAndTellsTheNewState) {
    ToggleScene s;
    EXPECT_FALSE(s.mark->Enabled());  // shown as authored from the start
    // The mark is still disabled, so this press lands on the toggle's own box.
    s.Tap({50, 50});
    EXPECT_TRUE(s.toggle->isOn);
    EXPECT_TRUE(s.mark->Enabled());
    s.Tap({20, 80});  // on the check mark, which bubbles to the toggle
    EXPECT_FALSE(s.toggle->isOn);
    EXPECT_FALSE(s.mark->Enabled());
    EXPECT_EQ(s.values, (std::vector<bool>{true, false}));
}

TEST(ToggleTest, SettingTheStateTellsOnlyWhenItChanges) {
    ToggleScene s;
    s.toggle->SetIsOn(false);
    s.toggle->SetIsOn(true);
    s.toggle->SetIsOn(true);
    // State and mark change but no listener is told, so of these four calls only the first switch
    // to true is recorded.
    s.toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(s.toggle->isOn);
    EXPECT_FALSE(s.mark->Enabled());
    EXPECT_EQ(s.values, (std::vector<bool>{true}));
}

TEST(ToggleTest, AToggleThatIsNotInteractableIgnoresClicks) {
    ToggleScene s;
    s.toggle->interactable = false;
    s.Tap({50, 50});
    EXPECT_FALSE(s.toggle->isOn);
    EXPECT_TRUE(s.values.empty());
}

TEST(ToggleTest, ARemovedListenerHearsNoMore) {
    ToggleScene s;
    std::vector<bool> other;
    const auto token = s.toggle->onValueChanged.AddListener([&](bool on) { other.push_back(on); });
    s.toggle->SetIsOn(true);
    s.toggle->onValueChanged.RemoveListener(token);
    s.toggle->SetIsOn(false);
    EXPECT_EQ(other, (std::vector<bool>{true}));
    // Removing one listener by its token leaves the others connected: the scene's own listener
    // still hears the second change.
    EXPECT_EQ(s.values, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace engine
