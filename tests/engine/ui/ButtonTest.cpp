/*
 * Drives a Button through a small UI scene and checks when its onClick listeners run and how its
 * image looks in different states. Presses go in as pointer input through the scene helpers, or
 * straight through Button::Click, and listeners append names to the scene's calls list, which is
 * compared as a whole, order included. The look tests extend the same scene with a named sprite
 * and a known colour, and read both back from the image.
 */
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

using uitest::UITestScene;
using Calls = std::vector<std::string>;

// The button covers x 100 to 300 and y 100 to 180. Listeners in the tests capture the scene by
// reference and write to calls, so the scene has to outlive the last click.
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
    // calls is not cleared, so the unchanged list after a second click shows that first and third
    // are gone too.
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
        // Both ways in have to be refused: the tap by pointer and the direct call. The listener
        // was added before the block, so an empty list means a refusal and not a missing listener.
        s.Click();
        s.button->Click();
        EXPECT_TRUE(s.calls.empty()) << row.name;
    }
}

TEST(ButtonTest, AButtonFiresAgainOnceItCanBeOperatedAgain) {
    ButtonScene s;
    s.button->onClick.AddListener([&] { s.calls.push_back("click"); });
    // This group refuses interaction but is itself disabled, so it must not count. If it did, the
    // second click would be blocked as well and calls would stay empty.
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
    // First half: pressed on the button, let go at (1000, 1000), outside it. The second half below
    // is the reverse, and neither may count as a click.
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
    // The listener list grows while it is being called. The new entry has to stay out of the
    // running call, so one click gives outer alone.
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

// --- How it looks ----------------------------------------------------------

std::shared_ptr<Sprite> NamedSprite(const std::string& name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    return sprite;
}

struct LookScene : ButtonScene {
    LookScene() {
        image = object->GetComponent<Image>();
        image->sprite = NamedSprite("face");
        // Green differs from the other channels so that a tint multiplied into the colour can be
        // told from one that replaces it.
        image->color = Color{1.0f, 0.5f, 1.0f, 1.0f};
        t.Step();
    }
    Image* image = nullptr;
};

TEST(ButtonLookTest, HeldDownItIsTintedAndLetGoItLooksAsAuthored) {
    LookScene s;
    EXPECT_EQ(s.button->targetGraphic.Get(), s.image) << "its own image by default";
    EXPECT_EQ(s.image->color, (Color{1.0f, 0.5f, 1.0f, 1.0f}));
    s.Down({150, 140});
    // The tint multiplies the authored colour: 1.0 * 0.75 = 0.75 and 0.5 * 0.75 = 0.375, with
    // alpha left at 1.
    EXPECT_EQ(s.image->color, (Color{0.75f, 0.375f, 0.75f, 1.0f}));
    s.Up();
    EXPECT_EQ(s.image->color, (Color{1.0f, 0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(s.image->sprite->name, "face");
}

TEST(ButtonLookTest, ItLooksDisabledForEveryReasonItCannotBeUsedAndRecovers) {
    struct Row {
        const char* name;
        void (*block)(LookScene&);
        void (*unblock)(LookScene&);
    };
    const std::vector<Row> rows = {
        {"not interactable", [](LookScene& s) { s.button->interactable = false; },
         [](LookScene& s) { s.button->interactable = true; }},
        {"group above not interactable",
         [](LookScene& s) {
             s.canvas->AddComponentWith<CanvasGroup>(
                 [](CanvasGroup& g) { g.interactable = false; });
         },
         [](LookScene& s) { s.canvas->GetComponent<CanvasGroup>()->interactable = true; }},
    };
    for (const Row& row : rows) {
        LookScene s;
        row.block(s);
        // The flags are plain fields, so a frame has to run before the button's look can follow
        // them.
        s.t.Step();
        EXPECT_EQ(s.image->color, (Color{0.6f, 0.3f, 0.6f, 0.5f})) << row.name;
        s.Down({150, 140});
        EXPECT_EQ(s.image->color, (Color{0.6f, 0.3f, 0.6f, 0.5f})) << row.name << ": no press";
        s.Up();
        row.unblock(s);
        s.t.Step();
        EXPECT_EQ(s.image->color, (Color{1.0f, 0.5f, 1.0f, 1.0f})) << row.name;
    }
}

TEST(ButtonLookTest, ASpriteSwapButtonShowsItsPressedAndDisabledSprites) {
    LookScene s;
    s.button->transition = ButtonTransition::SpriteSwap;
    s.button->pressedSprite = NamedSprite("pressed");
    s.button->disabledSprite = NamedSprite("disabled");
    s.Down({150, 140});
    EXPECT_EQ(s.image->sprite->name, "pressed");
    EXPECT_EQ(s.image->color, (Color{1.0f, 0.5f, 1.0f, 1.0f})) << "no tint";
    s.Up();
    EXPECT_EQ(s.image->sprite->name, "face");
    s.button->interactable = false;
    s.t.Step();
    EXPECT_EQ(s.image->sprite->name, "disabled");
    s.button->interactable = true;
    s.t.Step();
    EXPECT_EQ(s.image->sprite->name, "face");
}

TEST(ButtonLookTest, ASwitchingButtonShowsWhetherItIsOn) {
    LookScene s;
    s.button->onSprite = NamedSprite("play");
    // No frame is stepped here: SetShownOn has to change the image at once.
    s.button->SetShownOn(true);
    EXPECT_TRUE(s.button->ShownOn());
    EXPECT_EQ(s.image->sprite->name, "play");
    s.Down({150, 140});
    EXPECT_EQ(s.image->sprite->name, "play") << "pressed while on";
    EXPECT_EQ(s.image->color, (Color{0.75f, 0.375f, 0.75f, 1.0f}));
    s.Up();
    s.button->SetShownOn(false);
    EXPECT_EQ(s.image->sprite->name, "face");

    // Without a sprite of its own it is tinted while on.
    s.button->onSprite = nullptr;
    s.button->onColor = Color{0.5f, 1.0f, 1.0f, 1.0f};
    s.button->SetShownOn(true);
    // Product per channel of the authored colour and onColor: red 1.0 * 0.5, green 0.5 * 1.0, the
    // rest 1.
    EXPECT_EQ(s.image->color, (Color{0.5f, 0.5f, 1.0f, 1.0f}));
}

TEST(ButtonLookTest, ASpriteSetOnItsImageByOtherCodeBecomesItsLook) {
    LookScene s;
    s.button->onSprite = NamedSprite("play");
    s.image->sprite = NamedSprite("night face");  // a re-skin
    s.t.Step();
    EXPECT_EQ(s.image->sprite->name, "night face");
    // Going on and off again has to bring back the sprite set from outside, not the face sprite
    // the button started with.
    s.button->SetShownOn(true);
    s.button->SetShownOn(false);
    EXPECT_EQ(s.image->sprite->name, "night face");
}

}  // namespace
}  // namespace engine
