// The kept takes' list on the stage: what it shows and in which order, its
// pages, and renaming, deleting, replaying and exporting from it.

#include "music_stage/TakeListPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ConfirmDialog.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIRect.h"
#include "music_stage/AudioRecordManager.h"
#include "music_stage/MusicGameManager.h"
#include "music_stage/TakeExporter.h"
#include "music_stage/TakeStore.h"

namespace KAV {
namespace {

using engine::SceneObject;

// The panel as the stage authors it, made in code: a window with a row
// prototype (its parts named as the panel finds them), page buttons, texts.
struct PanelScene {
    // Declared first because `input` is initialised from it; being first, it is also destroyed
    // last, after the members that point into its engine.
    engine::TestEngine t;
    engine::InputSystem& input = t.GetEngine().AddModule<engine::InputSystem>();
    AudioRecordManager* recorder = nullptr;
    TakeListPanel* panel = nullptr;
    // Copies of the questions, in the order asked. A test answers whenever it likes by calling
    // onConfirm or onCancel on one of them.
    std::vector<ConfirmDialog::Question> asked;

    PanelScene() {
        recorder = t.Create("AudioRecordManager")->AddComponent<AudioRecordManager>();
        SceneObject* canvas = t.Create("TakesCanvas");
        canvas->AddComponent<engine::Canvas>();
        SceneObject* window = Box("TakesWindow", canvas);
        SceneObject* rows = Box("Rows", window);
        SceneObject* row = Box("RowPrototype", rows);
        Box("Name", row)->AddComponent<engine::Text>();
        SceneObject* field = Box("Field", row);
        field->AddComponent<engine::Text>();
        Box("Info", row)->AddComponent<engine::Text>();
        for (const char* name : {"Replay", "Rename", "Ok", "Export", "Delete"})
            Box(name, row)->AddComponent<engine::Button>();
        // Added after the buttons, since its setup looks up "Ok" in the same row and dereferences
        // the result.
        field->AddComponentWith<engine::TextField>([&](engine::TextField& f) {
            f.submitButton = row->Find("Ok")->GetComponent<engine::Button>();
        });
        panel = t.Create("TakeListPanel")->AddComponentWith<TakeListPanel>([&](TakeListPanel& p) {
            p.window = window;
            p.rowPrototype = row;
            p.rowParent = rows;
            p.openBtn = Box("OpenBtn", canvas)->AddComponent<engine::Button>();
            p.prevBtn = Box("PrevBtn", window)->AddComponent<engine::Button>();
            p.nextBtn = Box("NextBtn", window)->AddComponent<engine::Button>();
            p.pageText = Box("PageText", window)->AddComponent<engine::Text>();
            p.emptyText = Box("EmptyText", window)->AddComponent<engine::Text>();
            p.statusText = Box("StatusText", window)->AddComponent<engine::Text>();
            p.progress = Box("Progress", window)->AddComponent<engine::Slider>();
            // Small enough that a few takes fill several pages: seven make pages of 3, 3 and 1.
            p.pageSize = 3;
        });
        // Stands in for the dialog: it only notes the question, so nothing is answered until the
        // test does it. The lambda holds `this`, which is why the destructor has to take it out
        // again.
        ConfirmDialog::SetPresenter([this](const ConfirmDialog::Question& q) {
            asked.push_back(q);
            return true;
        });
        // A frame runs before and after Open(), so every test begins with an open panel that has
        // already been through a frame.
        t.Step();
        panel->Open();
        t.Step();
    }
    // Presenter and exporter are set through static calls and not on this scene, so they would
    // stay in place for the next test, the presenter with a pointer to a scene that is gone.
    ~PanelScene() {
        ConfirmDialog::SetPresenter(nullptr);
        TakeExporter::Install(nullptr);
    }

    SceneObject* Box(const std::string& name, SceneObject* parent) {
        SceneObject* o = t.Create(name, parent);
        o->AddComponent<engine::UIRect>();
        return o;
    }
    TakeStore& Store() { return *recorder->Takes(); }
    // Puts a take straight into the store without recording, and returns its id, or 0 if the store
    // gave none. All takes carry the same recordedAt, so the newest-first order the tests expect
    // cannot come from the date; it follows the order of the calls.
    std::int64_t Keep(const std::string& name, double length = 3.4, int version = 0) {
        SavedTake take;
        take.name = name;
        take.recordedAt = "2026-12-25 17:30:09";
        take.length = length;
        take.version = version;
        AudioRecordManager::AudioEvent placed;
        placed.playTime = 0.5f;
        placed.characterId = "P1";
        placed.musicBoxId = "1";
        take.events = {placed};
        return Store().Add(take).value_or(0);
    }
    // Rows count from 1 and are looked up anew on each call. Tests also ask for hidden rows, such
    // as Row(1) of an empty list, and dereference the result.
    SceneObject* Row(int i) {
        return t.GetEngine().FindPath("TakesCanvas/TakesWindow/Rows/Row" + std::to_string(i), true);
    }
    std::string RowText(int i, const char* part) {
        return Row(i)->Find(part)->GetComponent<engine::Text>()->text;
    }
    engine::TextField* Field(int i) {
        return Row(i)->Find("Field")->GetComponent<engine::TextField>();
    }
    void Click(int i, const char* button) {
        Row(i)->Find(button)->GetComponent<engine::Button>()->Click();
        // The frame lets the panel react before the test looks at it. Clicks made directly on a
        // button need their own Step().
        t.Step();
    }
    // Renames row `i` as the player does: the button, typing, Enter.
    void RenameTo(int i, const std::string& typed) {
        Click(i, "Rename");
        // The field opens with the old name in it, which has to go before typing. Fifty is more
        // than any name renamed here is long; the surplus meets an empty field.
        for (int k = 0; k < 50; ++k)
            engine::Input::Feed().TextEntry().FeedKey(engine::EditKey::Backspace);
        engine::Input::Feed().TextEntry().FeedText(typed);
        engine::Input::Feed().TextEntry().FeedKey(engine::EditKey::Enter);
        t.Step();
    }
    // Reads the store and not the rows, so names appear whole and from all pages, newest first.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const SavedTake& take : Store().List())
            names.push_back(take.name);
        return names;
    }
};

TEST(TakeListPanelTest, ItListsTheTakesNewestFirstWithNameLengthAndDateAPageAtATime) {
    PanelScene s;
    EXPECT_TRUE(s.panel->emptyText->Object().ActiveSelf()) << "nothing kept yet";
    EXPECT_FALSE(s.Row(1)->ActiveSelf());
    for (int i = 1; i <= 7; ++i)
        s.Keep("录音 " + std::to_string(i), 60.0 + i);
    s.t.Step();  // a keep shows at once
    EXPECT_FALSE(s.panel->emptyText->Object().ActiveSelf());
    EXPECT_EQ(s.RowText(1, "Name"), "录音 7");
    // 60 + 7 = 67 seconds show as 1:07, and the date loses its seconds.
    EXPECT_EQ(s.RowText(1, "Info"), "1:07   2026-12-25 17:30");
    EXPECT_EQ(s.RowText(3, "Name"), "录音 5");
    EXPECT_EQ(s.panel->pageText->text, "1 / 3");
    EXPECT_FALSE(s.panel->prevBtn->interactable);
    // Two clicks with no frame between them must both count, from page 1 to page 3.
    s.panel->nextBtn->Click();
    s.panel->nextBtn->Click();
    s.t.Step();
    EXPECT_EQ(s.panel->pageText->text, "3 / 3");
    // Pages one and two hold takes 7 to 5 and 4 to 2, which leaves take 1 alone on the third.
    EXPECT_EQ(s.RowText(1, "Name"), "录音 1");
    EXPECT_FALSE(s.Row(2)->ActiveSelf()) << "the last page has one take";
    EXPECT_FALSE(s.panel->nextBtn->interactable);
    // Deleting the last page's only take goes back a page.
    s.Store().Remove(s.Store().List().back().id);
    s.t.Step();
    // Six takes are left, two full pages, so page 3 no longer exists. The second page starts at
    // the fourth newest, take 4.
    EXPECT_EQ(s.panel->pageText->text, "2 / 2");
    EXPECT_EQ(s.RowText(1, "Name"), "录音 4");
}

TEST(TakeListPanelTest, ALongNameIsShortenedInTheRowButKeptWhole) {
    PanelScene s;
    s.Keep("一二三四五六七八九十一二三四五六七八");
    s.t.Step();
    // Of the 18 characters the row shows 14 and an ellipsis. The count is in characters: each of
    // these takes three bytes in UTF-8.
    EXPECT_EQ(s.RowText(1, "Name"), "一二三四五六七八九十一二三四…");
    EXPECT_EQ(s.Names().front(), "一二三四五六七八九十一二三四五六七八");
    EXPECT_EQ(TakeListPanel::LengthText(0.4), "0:00");
    // Lengths are rounded to the nearest second: 125.6 becomes 126, or 2:06, where cutting off
    // would give 2:05.
    EXPECT_EQ(TakeListPanel::LengthText(125.6), "2:06");
}

TEST(TakeListPanelTest, RenamingStoresWhatWasTypedAndRefusesAnEmptyName) {
    struct Row {
        const char* name;
        std::string typed;
        std::string stored;  // what the take is called afterwards
        // Only a part of the status line, searched for with find(), so long names need not be
        // spelled out.
        const char* said;
    };
    // Quotes and SQL words must come back letter for letter, as a name like any other.
    const std::string sql = "x'); DROP TABLE takes; --";
    const std::string longName(60, 'a');
    const std::vector<Row> rows = {
        {"plain", "鼓和贝斯", "鼓和贝斯", "已改名为「鼓和贝斯」"},
        {"non-ascii", "🎵 café 录音", "🎵 café 录音", "已改名为「🎵 café 录音」"},
        {"sql stays text", sql, sql, "已改名为"},
        {"quotes", "\"引号\" 'x' %_", "\"引号\" 'x' %_", "已改名为"},
        {"spaces trimmed", "  晚上  ", "晚上", "已改名为「晚上」"},
        {"very long is cut to forty", longName, std::string(40, 'a'), "已改名为"},
        {"empty keeps the old name", "", "录音 1", "名称不能为空, 保留原名「录音 1」"},
        {"spaces only", "   ", "录音 1", "名称不能为空"},
        {"wide spaces only", "\u3000\u3000", "录音 1", "名称不能为空"},
    };
    for (const Row& row : rows) {
        // A new scene for each row, so that neither a name nor a status line carries over from the
        // row before.
        PanelScene s;
        s.Keep("录音 1");
        s.t.Step();
        s.RenameTo(1, row.typed);
        EXPECT_EQ(s.Names(), (std::vector<std::string>{row.stored})) << row.name;
        EXPECT_NE(s.panel->Status().find(row.said), std::string::npos)
            << row.name << ": " << s.panel->Status();
        // Compares the first six bytes only, because the row shortens long names such as the forty
        // letters. Six bytes are two Chinese characters, or the note sign, a space and one letter.
        EXPECT_EQ(s.RowText(1, "Name").substr(0, 6), row.stored.substr(0, 6)) << row.name;
        EXPECT_FALSE(s.Field(1)->Object().ActiveSelf()) << row.name << ": editing ended";
        EXPECT_TRUE(s.Row(1)->Find("Rename")->ActiveSelf());
    }
}

TEST(TakeListPanelTest, EscapeLeavesTheNameAndTheOkButtonSubmits) {
    PanelScene s;
    s.Keep("录音 1");
    s.t.Step();
    s.Click(1, "Rename");
    EXPECT_TRUE(s.Field(1)->IsFocused());
    EXPECT_TRUE(s.Row(1)->Find("Ok")->ActiveSelf());
    EXPECT_FALSE(s.Row(1)->Find("Rename")->ActiveSelf());
    engine::Input::Feed().TextEntry().FeedText("新");
    // The typed character is already in the field when Escape arrives, so this shows that the edit
    // is dropped and not stored.
    engine::Input::Feed().TextEntry().FeedKey(engine::EditKey::Escape);
    s.t.Step();
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"录音 1"}));
    EXPECT_FALSE(s.Field(1)->Object().ActiveSelf());
    EXPECT_EQ(s.RowText(1, "Name"), "录音 1");

    s.Click(1, "Rename");
    // No backspaces this time: the field starts with the old name and typing goes on at its end,
    // hence "录音 1号".
    engine::Input::Feed().TextEntry().FeedText("号");
    // The typed text gets its frame before Ok is clicked, so that the button submits a field that
    // already holds it.
    s.t.Step();
    s.Click(1, "Ok");
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"录音 1号"}));
}

TEST(TakeListPanelTest, DeletingAsksFirstAndOnlyAYesDeletes) {
    PanelScene s;
    s.Keep("录音 1");
    s.Keep("录音 2");
    s.t.Step();
    // Row 1 holds the newest take, "录音 2", which the question has to name.
    s.Click(1, "Delete");
    ASSERT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.asked[0].title, "删除录音");
    EXPECT_NE(s.asked[0].content.find("「录音 2」"), std::string::npos);
    EXPECT_EQ(s.Names().size(), 2u) << "nothing deleted before the answer";
    s.asked[0].onCancel();
    s.t.Step();
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"录音 2", "录音 1"}));

    s.Click(2, "Delete");
    ASSERT_EQ(s.asked.size(), 2u);
    // The list moved on before the answer: the yes still deletes the take
    // that was asked about, not the one in its row now.
    s.Keep("录音 3");
    s.t.Step();
    // Row 2 held "录音 1" when the question was asked, but the new take has pushed "录音 2" into that
    // row. Deleting by row would remove the wrong one, so the answer has to stay tied to the take.
    s.asked[1].onConfirm();
    s.t.Step();
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"录音 3", "录音 2"}));
    EXPECT_EQ(s.panel->Status(), "已删除「录音 1」");
    EXPECT_EQ(s.RowText(1, "Name"), "录音 3");
    EXPECT_FALSE(s.Row(3)->ActiveSelf());
}

TEST(TakeListPanelTest, ReplayPlaysTheTakeOnItsOwnStageVersion) {
    PanelScene s;
    s.Keep("白天", 3.0, 0);
    s.Keep("夜晚", 3.0, 1);
    s.t.Step();
    // Newest first, so the take kept first is in row 2.
    s.Click(2, "Replay");  // the Day take, on the Day stage
    EXPECT_TRUE(s.recorder->isReplaying);
    EXPECT_FALSE(s.panel->IsOpen()) << "the stage is what the player wants to see";
    EXPECT_TRUE(s.t.Log().Contains("[录音列表] 重放「白天」"));
    s.recorder->StopReplay();
    // Replaying closed the panel, so it has to be opened again before its rows can be used.
    s.panel->Open();
    s.t.Step();
    s.Click(1, "Replay");  // the Night take switches the stage's version first
    // The fallback is 0, so reading 1 proves that the switch was written to the preferences.
    EXPECT_EQ(s.t.GetEngine().Prefs().GetInt(MusicGameManager::kSelectedVersionKey, 0), 1);
    EXPECT_TRUE(s.t.Log().Contains("[重放录音] 切换到版本 1"));
}

// An exporter that does what the test says.
class FakeExporter : public TakeExporter {
public:
    // Notes the call and reports a running export at 0 progress. Nothing moves it on: Poll() gives
    // back the same status until a test changes the public field.
    bool Start(std::int64_t id, const std::string& storePath, const std::string& file) override {
        started.push_back({id, storePath, file});
        status = Status{State::Running, 0.0, file, ""};
        return true;
    }
    const Status& Poll() override { return status; }
    struct Call {
        std::int64_t id;
        std::string store;
        std::string file;
    };
    std::vector<Call> started;
    Status status;
};

TEST(TakeListPanelTest, WithoutAStoreFileThereIsNoExportAndTheRowSaysSo) {
    PanelScene s;
    FakeExporter exporter;
    // With an exporter in place, the refusal cannot be put down to there being none; the empty
    // `started` shows that the panel refuses before asking it. The scene's destructor uninstalls
    // it.
    TakeExporter::Install(&exporter);
    s.Keep("录音 1");
    s.t.Step();
    s.Click(1, "Export");
    EXPECT_TRUE(exporter.started.empty());
    EXPECT_EQ(s.panel->Status(), "这里不能导出录音");
}

TEST(TakeExporterTest, AFileNameStaysInsideTheExportsFolder) {
    struct Row {
        std::string name;
        std::string file;
    };
    // Separators, reserved characters and control characters each become an underscore, then dots
    // and spaces at the ends are cut. "../../etc/passwd" turns into ".._.._etc_passwd" and loses
    // its leading dots. If nothing is left, the name is "take".
    const std::vector<Row> rows = {
        {"录音 1", "录音 1.wav"},
        {"../../etc/passwd", "_.._etc_passwd.wav"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.wav"},
        {"..", "take.wav"},
        {"", "take.wav"},
        {"  .hidden. ", "hidden.wav"},
        {"tab\there\nnewline", "tab_here_newline.wav"},
        {"x'); DROP TABLE takes; --", "x'); DROP TABLE takes; --.wav"},
    };
    const std::filesystem::path folder = TakeExporter::FolderFor("/data/kav/prefs.sqlite");
    EXPECT_EQ(folder, std::filesystem::path("/data/kav/exports"));
    for (const Row& row : rows) {
        EXPECT_EQ(TakeExporter::FileNameFor(row.name), row.file) << row.name;
        const std::filesystem::path file = TakeExporter::FreeFileIn(folder, row.name);
        EXPECT_EQ(file.parent_path(), folder) << row.name;
        // Resolving the path first catches names that only look as if they were in the folder:
        // "exports/.." has exports as its parent until it is normalised.
        EXPECT_EQ(file.lexically_normal().parent_path(), folder) << row.name;
    }
    // Long names are cut on a whole character.
    std::string longName;
    for (int i = 0; i < 100; ++i)
        longName += "录";
    const std::string file = TakeExporter::FileNameFor(longName);
    // The limit applies to the name without its ending; the 4 is the length of ".wav".
    EXPECT_LE(file.size(), TakeExporter::kLongestFileName + 4);
    // "录" is three bytes in UTF-8, so the 100 characters are 300 bytes. A cut inside a character
    // would leave a remainder of 1 or 2.
    EXPECT_EQ((file.size() - 4) % 3, 0u) << "no character cut in half";
}

}  // namespace
}  // namespace KAV
