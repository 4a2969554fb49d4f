#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "music_stage/SavedTake.h"

namespace engine {
class Button;
class SceneObject;
class Slider;
class Text;
class TextField;
}  // namespace engine

namespace KAV {

class TakeStore;

// The player's kept takes on the stage: a window listing them newest first,
// a page at a time, each with its name, length and date, and buttons to
// replay it (on the stage version it was played on), rename it, export it as
// a WAV file and delete it (after a yes in the shell's dialog). The list
// shows every keep, rename and delete at once: it follows the store's
// revision.
//
// The rows are copies of one authored row (`rowPrototype`, kept inactive),
// made once, `pageSize` of them; its children are found by name: "Name"
// (a label), "Field" (a text field over it, shown while renaming), "Info",
// "Replay", "Rename", "Ok", "Export", "Delete".
class TakeListPanel : public engine::Component {
public:
    // Authored.
    engine::Ref<engine::Button> openBtn;
    engine::Ref<engine::SceneObject> window;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::SceneObject> rowPrototype;
    engine::Ref<engine::SceneObject> rowParent;
    engine::Ref<engine::Button> prevBtn;
    engine::Ref<engine::Button> nextBtn;
    engine::Ref<engine::Text> pageText;
    engine::Ref<engine::Text> emptyText;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Slider> progress;
    int pageSize = 5;
    float rowHeight = 56.0f;
    int nameCharacters = 14;  // shown in a row before "…"

    void OnStart() override;
    void OnUpdate() override;

    // What the buttons do; `row` counts the rows of the page shown.
    void Open();
    void Close();
    bool IsOpen() const;
    void NextPage();
    void PrevPage();
    void Replay(int row);
    void BeginRename(int row);
    void Export(int row);
    void AskToDelete(int row);

    // What the list shows now (tests, scripts).
    int Page() const { return page_; }
    int PageCount() const;
    const std::vector<SavedTake>& Listed() const { return takes_; }
    std::string Status() const;

    // "m:ss" for a length in seconds; a date "yyyy-MM-dd HH:mm:ss" without
    // its seconds.
    static std::string LengthText(double seconds);
    static std::string DateText(const std::string& recordedAt);

private:
    struct Row {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::TextField> field;
        engine::Ref<engine::Text> info;
        engine::Ref<engine::Button> rename;
        engine::Ref<engine::Button> ok;
        std::int64_t id = 0;
    };

    TakeStore* Store() const;
    void MakeRows();
    void Refresh();
    void ShowPage();
    void EndRename(int row);
    void Rename(int row, const std::string& name);
    void Delete(std::int64_t id, const std::string& name);
    void FollowExport();
    void Say(const std::string& text);
    const SavedTake* TakeAt(int row) const;

    std::vector<Row> rows_;
    std::vector<SavedTake> takes_;
    int page_ = 0;
    std::uint64_t shownRevision_ = ~std::uint64_t{0};
    const TakeStore* shownStore_ = nullptr;
    bool exporting_ = false;
    int shownPercent_ = -1;
};

}  // namespace KAV
