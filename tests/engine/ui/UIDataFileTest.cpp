/*
 * Loads scenes and templates written as JSON and checks that the UI components come out with the
 * authored settings, laid out and linked to each other. The fixture sets a 1920 x 1080 screen,
 * registers the sprite loader and puts a small PNG among the resources before any test loads data
 * that names it. Tests then load text through the data folder, find components by object path, and
 * compare fields, bounds and references. The largest one also clicks a button whose authored calls
 * change the other controls.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/data/Template.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLoader.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollContent.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIRect.h"
#include "tests/support/DataFileFolder.h"

namespace engine {
namespace {

class UIDataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Bounds are checked in pixels, so the screen size is fixed before any scene is laid out.
        Screen::SetSize(1920, 1080);
        SpriteLoader::Register();
        const std::string png = files_.ResourceFile("UI/Box.png");
        // stbi_write_png makes no folders of its own, so the resource is first written through
        // files_; the image then replaces that content at the same path.
        files_.WriteResource("UI/Box.png", "");
        const unsigned char pixels[8 * 4 * 4] = {};
        // 8 by 4 pixels with 4 channels make rows of 32 bytes. The writer returns 0 on failure,
        // which ends the set-up here and not later in a confusing sprite check.
        ASSERT_NE(stbi_write_png(png.c_str(), 8, 4, 4, pixels, 8 * 4), 0);
    }

    // Gives null both when no object has the path and when the object lacks the component, so
    // callers assert on the result before using it.
    template <class T>
    T* Get(const std::string& path) {
        SceneObject* object = t_->FindPath(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

    // files_ is built from the engine in t_, and members are built in the order they are declared,
    // so t_ has to stay first. It is also destroyed last, after the folder that refers to its
    // engine.
    TestEngine t_;
    DataFileFolder files_{t_.GetEngine()};
};

// Every UI type with settings other than its defaults; the button's calls
// reach an operation of each control.
const char* const kMenu = R"({
  "objects": [{
    "name": "Canvas",
    "components": [
      {"type": "Canvas", "fields": {"scaleFactor": 2, "sortOrder": 3}},
      {"type": "CanvasGroup", "fields": {"alpha": 0.5, "interactable": true, "takesPointerHits": false}}
    ],
    "children": [
      {"name": "Panel", "components": [
        {"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1],
                                      "anchoredPosition": [10, -20], "sizeDelta": [-40, -60]}},
        {"type": "Image", "fields": {"sprite": "UI/Box", "color": "#FF000080", "takesPointerHits": false}}
      ]},
      {"name": "Label", "components": [
        {"type": "UIRect"},
        {"type": "Text", "fields": {"text": "开始", "fontSize": 32, "alignment": "LowerRight",
                                    "color": [0, 0, 1], "takesPointerHits": false}}
      ]},
      {"name": "Mute", "components": [
        {"type": "UIRect"},
        {"type": "Toggle", "fields": {"isOn": false, "checkmark": "Canvas/Mute/Check", "interactable": false}}
      ], "children": [{"name": "Check", "components": [{"type": "UIRect"}, {"type": "Image"}]}]},
      {"name": "Volume", "components": [
        {"type": "UIRect", "fields": {"sizeDelta": [40, 200]}},
        {"type": "Slider", "fields": {"minValue": 0, "maxValue": 10, "value": 4, "wholeNumbers": true,
                                      "direction": "BottomToTop", "fillRect": "Canvas/Volume/Fill",
                                      "handleRect": "Canvas/Volume/Handle"}}
      ], "children": [
        {"name": "Fill", "components": [{"type": "UIRect"}]},
        {"name": "Handle", "components": [{"type": "UIRect"}]}
      ]},
      {"name": "List", "components": [
        {"type": "UIRect", "fields": {"sizeDelta": [300, 200]}},
        {"type": "ScrollContent", "fields": {"content": "Canvas/List/Items", "viewport": "Canvas/List",
                                             "horizontal": false, "vertical": true}}
      ], "children": [{"name": "Items", "components": [{"type": "UIRect", "fields": {"sizeDelta": [300, 900]}}]}]},
      {"name": "Play", "components": [
        {"type": "UIRect"},
        {"type": "Button", "fields": {"onClick": [
          {"target": "Canvas/Label", "component": "Text", "operation": "SetText", "argument": "开始了"},
          {"target": "Canvas/Mute", "component": "Toggle", "operation": "SetIsOn", "argument": true},
          {"target": "Canvas/Volume", "component": "Slider", "operation": "SetValue", "argument": 7.6},
          {"target": "Canvas/Volume", "component": "UIControl", "operation": "SetInteractable", "argument": false},
          {"target": "Canvas/Panel", "component": "Image", "operation": "SetEnabled", "argument": false},
          {"target": "Canvas", "component": "CanvasGroup", "operation": "SetAlpha", "argument": 1.0}
        ]}}
      ]}
    ]
  }]
})";

// Goes through the scene control by control as it was loaded, then clicks Play once and checks
// what each of its six calls did. The first half also fixes the starting values, without which the
// changes after the click would prove nothing.
TEST_F(UIDataFileTest, AMenuAuthoredInASceneFileIsLaidOutAndItsButtonDrivesTheOtherControls) {
    ASSERT_TRUE(DataFileFolder::RegistrationsAreClean());
    ASSERT_TRUE(files_.LoadSceneText(kMenu));

    auto* canvas = Get<Canvas>("Canvas");
    auto* group = Get<CanvasGroup>("Canvas");
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 2.0f);
    EXPECT_EQ(canvas->sortOrder, 3);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FALSE(group->takesPointerHits);

    // The panel stretches over the canvas (960 x 540 units at scale 2) less
    // its size delta, hung from its upper-left pivot.
    auto* panel = Get<UIRect>("Canvas/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pivot, glm::vec2(0, 1));
    // In canvas units the size is 960 - 40 = 920 by 540 - 60 = 480. The upper-left pivot sits at
    // (0 + 10, 540 - 20) = (10, 520), so the panel covers x 10 to 930 and y 40 to 520; at scale 2
    // that is 20 to 1860 and 80 to 1040 pixels.
    const ScreenRect bounds = panel->ScreenBounds();
    EXPECT_FLOAT_EQ(bounds.min.x, 20.0f);
    EXPECT_FLOAT_EQ(bounds.min.y, 80.0f);
    EXPECT_FLOAT_EQ(bounds.max.x, 1860.0f);
    EXPECT_FLOAT_EQ(bounds.max.y, 1040.0f);

    auto* image = Get<Image>("Canvas/Panel");
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->sprite, nullptr);
    // The same pointer must come back, so the field and a later Load share one sprite. Its width
    // of 8 shows that it was read from the PNG made in SetUp.
    EXPECT_EQ(image->sprite, Resources::Load<Sprite>("UI/Box"));
    EXPECT_EQ(image->sprite->imageWidth, 8);
    EXPECT_FLOAT_EQ(image->color.r, 1.0f);
    EXPECT_FLOAT_EQ(image->color.g, 0.0f);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_NEAR(image->color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FALSE(image->takesPointerHits);

    auto* label = Get<Text>("Canvas/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "开始");
    EXPECT_EQ(label->fontSize, 32);
    EXPECT_EQ(label->alignment, TextAlignment::LowerRight);
    // The colour was authored as three numbers, so alpha is filled in as 1.
    EXPECT_EQ(label->color, (Color{0.0f, 0.0f, 1.0f, 1.0f}));

    // The toggle starts off, so its check mark is hidden.
    auto* toggle = Get<Toggle>("Canvas/Mute");
    auto* check = Get<Image>("Canvas/Mute/Check");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(toggle->interactable);
    // The file names an object path, and the reference resolves to the component of the wanted
    // type on that object.
    EXPECT_EQ(toggle->checkmark.Get(), check);
    EXPECT_FALSE(check->Enabled());

    // The slider shows 4 of 0..10 from the bottom up.
    auto* slider = Get<Slider>("Canvas/Volume");
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->maxValue, 10.0f);
    EXPECT_TRUE(slider->wholeNumbers);
    EXPECT_EQ(slider->direction, SliderDirection::BottomToTop);
    EXPECT_EQ(slider->fillRect.Get(), Get<UIRect>("Canvas/Volume/Fill"));
    // 4 of 0 to 10 is 0.4. With BottomToTop the slider writes it to the y anchors: the fill's
    // upper edge and the handle's position.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.y, 0.4f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.y, 0.4f);

    // The content scrolls up and down only, inside its own window.
    auto* scroll = Get<ScrollContent>("Canvas/List");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->content.Get(), Get<UIRect>("Canvas/List/Items"));
    EXPECT_EQ(scroll->viewport.Get(), Get<UIRect>("Canvas/List"));
    EXPECT_FALSE(scroll->horizontal);
    EXPECT_TRUE(scroll->vertical);
    // Both axes are asked to move to the middle. x stays at 0 because horizontal scrolling is off;
    // y is kept, as the 900 unit content is taller than the 200 unit window.
    scroll->SetNormalizedPosition({0.5f, 0.5f});
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 0.5f);

    std::vector<bool> toggled;
    std::vector<float> slid;
    // Connected only after loading, so the lists hold nothing but the changes made by the click.
    toggle->onValueChanged.AddListener([&](bool on) { toggled.push_back(on); });
    slider->onValueChanged.AddListener([&](float v) { slid.push_back(v); });
    auto* play = Get<Button>("Canvas/Play");
    ASSERT_NE(play, nullptr);
    // Counted before the click, so a call lost in loading shows up here and not as a wrong value
    // further down.
    ASSERT_EQ(play->onClick.CallCount(), 6u);
    play->Click();

    EXPECT_EQ(label->text, "开始了");
    // The toggle was authored as not interactable and still changes: that setting stops clicks,
    // not calls to SetIsOn.
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(check->Enabled());
    EXPECT_EQ(toggled, std::vector<bool>{true});
    // The authored argument 7.6 is rounded to 8, and listeners hear the rounded value, once.
    EXPECT_FLOAT_EQ(slider->value, 8.0f);  // whole numbers
    EXPECT_EQ(slid, std::vector<float>{8.0f});
    // The call named the component UIControl, not Slider, so a control can be addressed by its
    // base type.
    EXPECT_FALSE(slider->IsInteractable());
    EXPECT_FALSE(image->Enabled());
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

// The authored 9 lies above the range 1 to 5, so the value itself becomes 5, which is (5 - 1) / (5
// - 1) = 1 of the way. No direction is authored, and the fill then runs along x.
TEST_F(UIDataFileTest, AnAuthoredSliderValueOutsideItsRangeIsKeptWithinItWhenShown) {
    ASSERT_TRUE(files_.LoadSceneText(R"({"objects": [{"name": "Canvas",
      "components": [{"type": "Canvas"}],
      "children": [{"name": "Volume", "components": [
        {"type": "UIRect"},
        {"type": "Slider", "fields": {"minValue": 1, "maxValue": 5, "value": 9, "fillRect": "Canvas/Volume/Fill"}}
      ], "children": [{"name": "Fill", "components": [{"type": "UIRect"}]}]}]}]})"));
    auto* slider = Get<Slider>("Canvas/Volume");
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value, 5.0f);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 1.0f);
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1.0f);
}

// Paths inside a template start at its own root, here Switch. Both instances hang under the same
// canvas and come from the same paths, so the test clicks only the first and checks that the
// second keeps its state and its mark.
TEST_F(UIDataFileTest, EachTemplateInstanceOfAControlReachesIntoItsOwnCopy) {
    files_.WriteResource("UI/Switch.json", R"({"root": {
      "name": "Switch",
      "components": [{"type": "UIRect"},
                     {"type": "Toggle", "fields": {"isOn": false, "checkmark": "Switch/Check"}},
                     {"type": "Button", "fields": {"onClick": [
                       {"target": "Switch", "component": "Toggle", "operation": "Flip"}]}}],
      "children": [{"name": "Check", "components": [{"type": "UIRect"}, {"type": "Image", "fields": {"sprite": "UI/Box"}}]}]
    }})");
    auto made = Resources::Load<Template>("UI/Switch");
    ASSERT_NE(made, nullptr);
    SceneObject* canvas = t_.Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* first = made->Instantiate(canvas);
    SceneObject* second = made->Instantiate(canvas);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    first->GetComponent<Button>()->Click();

    auto* firstToggle = first->GetComponent<Toggle>();
    auto* secondToggle = second->GetComponent<Toggle>();
    EXPECT_TRUE(firstToggle->isOn);
    EXPECT_FALSE(secondToggle->isOn);
    ASSERT_NE(firstToggle->checkmark.Get(), nullptr);
    // Compares object addresses: each toggle must point at the Check under its own root, not at
    // the one in the other instance.
    EXPECT_EQ(&firstToggle->checkmark->Object(), first->Children()[0]);
    EXPECT_EQ(&secondToggle->checkmark->Object(), second->Children()[0]);
    EXPECT_TRUE(firstToggle->checkmark->Enabled());
    EXPECT_FALSE(secondToggle->checkmark->Enabled());
}

// One bad field refuses the whole scene, so not even the Label object is left behind. The log
// gives the place as a path with indexes from 0: first object, first component, field alignment.
TEST_F(UIDataFileTest, AnUnknownAlignmentNameRefusesTheSceneAndSaysWhere) {
    EXPECT_FALSE(files_.LoadSceneText(R"({"objects": [{"name": "Label",
      "components": [{"type": "Text", "fields": {"alignment": "Middle"}}]}]})"));
    EXPECT_EQ(t_->FindPath("Label"), nullptr);
    EXPECT_TRUE(t_.Log().Contains("/objects/0/components/0/fields/alignment"));
}

}  // namespace
}  // namespace engine
