/*
 * Drives a text field through the engine's text-entry feed and checks its text, its label and its
 * keyboard focus. FieldScene builds a box with a label and a field on it; a test feeds characters
 * or keys and then steps the engine, which is when the field takes them in. The field's text holds
 * what has been typed, while the label holds what is displayed: the caret as a bar, a running
 * composition, and marks where a long text is cut. The focused field is reached through a static
 * accessor, so tests can also watch focus pass between two fields.
 */
#include "engine/ui/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using uitest::UITestScene;

// The listeners capture this, so a scene must stay where it was built: each test keeps it as a
// local and never copies it. submitted and cancelled add up over the whole test, so a later check
// also sees what earlier steps reported.
struct FieldScene : UITestScene {
    FieldScene() {
        canvas = MakeCanvas();
        object = MakeBox("Name", canvas, {100, 100}, {400, 60});
        label = object->AddComponent<Text>();
        field = object->AddComponent<TextField>();
        field->onSubmit.AddListener([this](const std::string& t) { submitted.push_back(t); });
        field->onCancel.AddListener([this] { ++cancelled; });
    }
    TextEntryFeed& Feed() { return Input::Feed().TextEntry(); }
    void Type(const std::string& utf8) {
        Feed().FeedText(utf8);
        t.Step();
    }
    // Feeds the key the given number of times before a single step, so repeated presses are all
    // handled within one frame.
    void Key(EditKey key, int times = 1) {
        for (int i = 0; i < times; ++i)
            Feed().FeedKey(key);
        t.Step();
    }
    // The point lies inside the box, which covers x 100 to 500 and y 100 to 160.
    void FocusByClick() { Tap({200, 130}); }

    SceneObject* canvas;
    SceneObject* object;
    Text* label;
    TextField* field;
    std::vector<std::string> submitted;
    int cancelled = 0;
};

TEST(TextFieldTest, AClickGivesItTheKeyboardAndTypedTextGoesInAtTheCaret) {
    FieldScene s;
    s.field->SetText("录音 1");
    EXPECT_FALSE(s.field->IsFocused());
    EXPECT_FALSE(s.Feed().Wanted());
    s.FocusByClick();
    ASSERT_TRUE(s.field->IsFocused());
    EXPECT_EQ(TextField::Focused(), s.field);
    // Focus is already set after the click; the request to the host and the caret in the label are
    // checked after one more step.
    s.t.Step();
    EXPECT_TRUE(s.Feed().Wanted()) << "asks the host for text input";
    EXPECT_EQ(s.label->text, "录音 1|");
    s.Key(EditKey::Left, 2);  // before the space
    // The caret stood after the fourth character; two steps left put it after the second, so the
    // new character becomes the third and the caret ends up behind it.
    s.Type("号");
    EXPECT_EQ(s.field->text, "录音号 1");
    EXPECT_EQ(s.label->text, "录音号| 1");
    // Typing while unfocused does nothing.
    s.Key(EditKey::Enter);
    EXPECT_EQ(s.submitted, (std::vector<std::string>{"录音号 1"}));
    EXPECT_EQ(s.label->text, "录音号 1") << "no caret without the keyboard";
    EXPECT_FALSE(s.Feed().Wanted());
    s.Type("x");
    EXPECT_EQ(s.field->text, "录音号 1");
}

// Every row starts with the caret at the end, where Focus puts it. The "all of it and more" row
// presses Backspace once more than there are characters, so the last press meets an empty text and
// must do nothing. In the row that starts with Left, the caret stops between the ideograph and b,
// so Backspace takes the whole ideograph and leaves "ab".
TEST(TextFieldTest, BackspaceAndDeleteTakeWholeCharactersNeverHalfASequence) {
    struct Row {
        const char* name;
        std::string start;
        std::vector<EditKey> keys;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"ascii", "abc", {EditKey::Backspace}, "ab"},
        {"three-byte Chinese", "录音", {EditKey::Backspace}, "录"},
        {"two-byte", "café", {EditKey::Backspace}, "caf"},
        {"four-byte emoji", "a🎵", {EditKey::Backspace}, "a"},
        {"all of it and more",
         "录a",
         {EditKey::Backspace, EditKey::Backspace, EditKey::Backspace},
         ""},
        {"delete after the caret", "录音", {EditKey::Home, EditKey::Delete}, "音"},
        {"left over a character then backspace", "a录b", {EditKey::Left, EditKey::Backspace}, "ab"},
        {"right moves over a whole character",
         "录b",
         {EditKey::Home, EditKey::Right, EditKey::Delete},
         "录"},
    };
    for (const Row& row : rows) {
        FieldScene s;
        s.field->SetText(row.start);
        s.field->Focus();
        // All keys of a row go in before the one step, so their order within a frame matters: Home
        // has to act before Delete.
        for (EditKey key : row.keys)
            s.Feed().FeedKey(key);
        s.t.Step();
        EXPECT_EQ(s.field->text, row.expected) << row.name;
    }
}

TEST(TextFieldTest, EnterSubmitsAndEscapePutsBackTheTextItHadWhenFocused) {
    FieldScene s;
    s.field->SetText("old");
    s.field->Focus();
    // Empties the field completely, so the "old" seen after Escape can only come from the text
    // kept when focus was gained.
    s.Key(EditKey::Backspace, 3);
    s.Type("new");
    s.Key(EditKey::Escape);
    EXPECT_EQ(s.field->text, "old");
    EXPECT_EQ(s.label->text, "old");
    EXPECT_EQ(s.cancelled, 1);
    EXPECT_TRUE(s.submitted.empty());
    EXPECT_FALSE(s.field->IsFocused());

    s.field->Focus();
    // Focusing again puts the caret at the end, so "er" is added to the restored "old".
    s.Type("er");
    s.Key(EditKey::Enter);
    EXPECT_EQ(s.submitted, (std::vector<std::string>{"older"}));
    EXPECT_EQ(s.field->text, "older");
    // What is fed after Enter in the same frame is not typed.
    s.field->Focus();
    // Enter ends the editing as soon as it is reached, so the text queued behind it finds no
    // focused field and is dropped.
    s.Feed().FeedKey(EditKey::Enter);
    s.Feed().FeedText("zz");
    s.t.Step();
    EXPECT_EQ(s.field->text, "older");
}

TEST(TextFieldTest, APressElsewhereCancelsButOneOnTheSubmitButtonSubmits) {
    FieldScene s;
    SceneObject* ok = s.MakeBox("OK", s.canvas, {600, 100}, {100, 60});
    Button* button = ok->AddComponent<Button>();
    s.field->submitButton = button;
    // submitButton was assigned after the component had been added, so OnCreate is called by hand
    // once the button is known.
    s.field->OnCreate();  // wires the authored button, as loading does
    s.field->SetText("a");
    s.field->Focus();
    s.Type("b");
    // The button spans x 600 to 700, outside the field. A plain press there would cancel; being
    // the submit button it must submit, and cancelled must stay 0.
    s.Tap({650, 130});
    EXPECT_EQ(s.submitted, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(s.cancelled, 0);

    s.field->Focus();
    s.Type("c");
    // Hits neither the field nor the button. The text was "ab" when focus was gained, so the added
    // "c" is thrown away.
    s.Tap({1500, 900});
    EXPECT_EQ(s.cancelled, 1);
    EXPECT_EQ(s.field->text, "ab");
    // Clicking the submit button while nothing is typed submits nothing.
    s.Tap({650, 130});
    EXPECT_EQ(s.submitted.size(), 1u);
}

TEST(TextFieldTest, TheLimitCountsCharactersNotBytes) {
    FieldScene s;
    s.field->characterLimit = 4;
    s.field->Focus();
    // Six characters arrive in one piece and the first four are kept: text over the limit is cut,
    // not refused as a whole.
    s.Type("录音录音录音");
    EXPECT_EQ(s.field->text, "录音录音");
    s.Key(EditKey::Backspace);
    // Backspace made room for one character, so a goes in and b does not. The result counts as 4
    // characters though it takes 3 * 3 + 1 = 10 bytes.
    s.Type("ab");
    EXPECT_EQ(s.field->text, "录音录a");
    EXPECT_EQ(TextField::CharacterCount(s.field->text), 4u);
    // The limit also holds for text set from code, not only for typing.
    s.field->SetText("123456");
    EXPECT_EQ(s.field->text, "1234");
}

TEST(TextFieldTest, ControlCharactersAndBrokenUtf8AreNotTyped) {
    FieldScene s;
    s.field->Focus();
    s.Type("a\nb\tc\x7f");
    // The literal is in pieces because a hex escape takes in every hex digit after it: an e or f
    // written straight after one would become part of it. The broken parts are a three-byte
    // sequence cut short before e, a byte that UTF-8 never uses, and an encoded surrogate. Each is
    // dropped without taking the good letter after it.
    s.Type(std::string("d\xe5\xbd") + "e" + "\xff" + "\xed\xa0\x80" + "f");
    EXPECT_EQ(s.field->text, "abcdef");
}

TEST(TextFieldTest, AnInputMethodsCompositionShowsAtTheCaretUntilCommitted) {
    FieldScene s;
    s.field->SetText("我的");
    s.field->Focus();
    s.Feed().FeedComposition("lu");
    s.t.Step();
    EXPECT_EQ(s.label->text, "我的lu|");
    EXPECT_EQ(s.field->text, "我的") << "not typed yet";
    // The input method's own Backspace edits the composition, not the text.
    s.Key(EditKey::Backspace);
    EXPECT_EQ(s.field->text, "我的");
    // The composition is cleared and the finished text fed in the same frame, so the label goes
    // straight from one to the other and the text is not shown twice.
    s.Feed().FeedComposition("");
    s.Feed().FeedText("录音");
    s.t.Step();
    EXPECT_EQ(s.field->text, "我的录音");
    EXPECT_EQ(s.label->text, "我的录音|");
    EXPECT_TRUE(s.field->Composition().empty());
}

TEST(TextFieldTest, OnlyOneFieldHasTheKeyboardAndAHiddenOneGivesItBack) {
    FieldScene s;
    SceneObject* other = s.MakeBox("Other", s.canvas, {100, 300}, {400, 60});
    other->AddComponent<Text>();
    TextField* second = other->AddComponent<TextField>();
    s.field->Focus();
    s.Type("x");
    // Taking the keyboard ends the first field's editing as Escape would: its "x" is undone and
    // onCancel is told, all before the next step.
    second->Focus();
    EXPECT_EQ(s.cancelled, 1) << "the first lost the keyboard as if cancelled";
    EXPECT_EQ(s.field->text, "");
    EXPECT_EQ(TextField::Focused(), second);
    s.t.Step();
    EXPECT_TRUE(s.Feed().Wanted());
    // Hiding the focused field's object gives up both focus and the host's text input at once,
    // with no step in between.
    other->SetActive(false);
    EXPECT_EQ(TextField::Focused(), nullptr);
    EXPECT_FALSE(s.Feed().Wanted());
    // Not interactable: a click does not give it the keyboard.
    s.field->interactable = false;
    s.FocusByClick();
    EXPECT_FALSE(s.field->IsFocused());
}

TEST(TextFieldTest, ALongTextShowsOnOneLineAroundTheCaretWithMarksWhereCut) {
    FieldScene s;
    // 170 units at size 20: room for six ideographs besides the marks.
    s.object->GetComponent<UIRect>()->sizeDelta = {170, 40};
    s.label->fontSize = 20;
    s.field->Focus();
    s.Type("一二三四五六七八九十");
    // Ten characters with the caret at the end: the last six show, with a mark only on the left,
    // where text is cut off.
    EXPECT_EQ(s.label->text, "…五六七八九十|");
    s.Key(EditKey::Home);
    EXPECT_EQ(s.label->text, "|一二三四五六…");
    s.Key(EditKey::Right, 1);
    s.Feed().FeedKey(EditKey::Right);
    s.Feed().FeedKey(EditKey::Right);
    s.t.Step();
    // Three moves right from the start leave the caret among the six characters already shown, so
    // the window does not scroll.
    EXPECT_EQ(s.label->text, "一二三|四五六…");
    s.Key(EditKey::Enter);
    EXPECT_EQ(s.label->text, "一二三四五六…") << "without the keyboard: its start";
    EXPECT_EQ(s.field->text, "一二三四五六七八九十") << "all of it is kept";
    // Narrower characters: more of them fit.
    s.field->SetText("abcdefghijklmnop");
    EXPECT_EQ(s.label->text, "abcdefghij…");
}

}  // namespace
}  // namespace engine
