/*
 * Lists the kept takes in pages and lets the player replay, rename, export or delete them. A fixed
 * set of rows is cloned once from a prototype; Refresh copies the takes from the store and
 * ShowPage fills the rows from that copy, so a row number means something only together with the
 * current page. While the window is open, a change of the store's revision brings a new Refresh.
 * An export runs on its own and is polled each frame, even when the window is closed.
 */
#include "music_stage/TakeListPanel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "common/ConfirmDialog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIRect.h"
#include "music_stage/AudioRecordManager.h"
#include "music_stage/TakeExporter.h"
#include "music_stage/TakeStore.h"

namespace KAV {

namespace {

// Gives null both when the child is missing and when it lacks the component, so a row may be
// authored without some of its parts.
template <class T>
T* Part(engine::SceneObject& row, const char* name) {
    engine::SceneObject* child = row.Find(name);
    return child ? child->GetComponent<T>() : nullptr;
}

void Shown(engine::SceneObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// At most `characters` characters of `name`, with "…" when cut.
std::string Shortened(const std::string& name, int characters) {
    int count = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Continuation bytes of UTF-8 are not counted, so the limit is in characters and the cut
        // falls between two of them.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue;
        // True at the first character past the limit. With a limit of 2, "录音 1" is cut before the
        // space and becomes "录音…"; a name of exactly 2 characters is returned whole.
        if (count++ == characters)
            return name.substr(0, i) + "…";
    }
    return name;
}

// Nothing but spaces (the ideographic one too): no name.
bool Blank(std::string_view name) {
    // Takes three bytes in UTF-8, so it is removed as a unit rather than byte by byte.
    constexpr std::string_view kWideSpace = "\u3000";
    while (!name.empty()) {
        if (name.front() == ' ')
            name.remove_prefix(1);
        else if (name.starts_with(kWideSpace))
            name.remove_prefix(kWideSpace.size());
        else
            return false;
    }
    return true;
}

}  // namespace

// Rounds before splitting into minutes: 59.6 becomes 60 and shows as "1:00", never "0:60".
// Negative, infinite and NaN lengths show as "0:00".
std::string TakeListPanel::LengthText(double seconds) {
    const long whole = std::isfinite(seconds) && seconds > 0.0 ? std::lround(seconds) : 0;
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

// Text of any other length is shown as it is stored.
std::string TakeListPanel::DateText(const std::string& recordedAt) {
    // "yyyy-MM-dd HH:mm:ss" -> "yyyy-MM-dd HH:mm"
    return recordedAt.size() == 19 ? recordedAt.substr(0, 16) : recordedAt;
}

void TakeListPanel::OnStart() {
    MakeRows();
    auto listen = [](const engine::Ref<engine::Button>& button, auto action) {
        if (engine::Button* b = button.Get())
            b->onClick.AddListener(action);
    };
    listen(openBtn, [this] { IsOpen() ? Close() : Open(); });
    listen(closeBtn, [this] { Close(); });
    listen(prevBtn, [this] { PrevPage(); });
    listen(nextBtn, [this] { NextPage(); });
    Shown(window.Get(), false);
    if (engine::Slider* bar = progress.Get())
        Shown(&bar->Object(), false);
}

// Builds the rows once, at start; changing pageSize later does not add any.
void TakeListPanel::MakeRows() {
    engine::SceneObject* prototype = rowPrototype.Get();
    if (!prototype) {
        engine::Log::Warning("[录音列表] 没有行的原型, 列表是空的");
        return;
    }
    // Hidden before it is cloned, so the prototype is not seen as an extra row; ShowPage later
    // activates the copies that have a take.
    prototype->SetActive(false);
    engine::SceneObject* parent = rowParent ? rowParent.Get() : prototype->Parent();
    for (int i = 0; i < std::max(1, pageSize); ++i) {
        engine::SceneObject* copy = GetEngine().Instantiate(*prototype, parent);
        if (!copy)
            break;
        copy->SetName("Row" + std::to_string(i + 1));
        // Offsets count from the prototype's own position: with a rowHeight of 60 the rows sit at
        // 0, -60 and -120.
        if (auto* rect = copy->GetComponent<engine::UIRect>())
            rect->anchoredPosition.y -= rowHeight * static_cast<float>(i);
        Row row;
        row.object = copy;
        row.name = Part<engine::Text>(*copy, "Name");
        row.field = Part<engine::TextField>(*copy, "Field");
        row.info = Part<engine::Text>(*copy, "Info");
        row.rename = Part<engine::Button>(*copy, "Rename");
        row.ok = Part<engine::Button>(*copy, "Ok");
        auto wire = [copy](const char* name, auto action) {
            if (auto* button = Part<engine::Button>(*copy, name))
                button->onClick.AddListener(action);
        };
        // Handlers capture the row index and not the take, so a click acts on whichever take the
        // row shows at that moment.
        wire("Replay", [this, i] { Replay(i); });
        wire("Rename", [this, i] { BeginRename(i); });
        wire("Export", [this, i] { Export(i); });
        wire("Delete", [this, i] { AskToDelete(i); });
        if (engine::TextField* field = row.field.Get()) {
            // Stops typing at the longest name the store keeps.
            field->characterLimit = static_cast<int>(TakeStore::kLongestName);
            field->onSubmit.AddListener([this, i](const std::string& name) { Rename(i, name); });
            field->onCancel.AddListener([this, i] { EndRename(i); });
        }
        rows_.push_back(row);
    }
}

// Looked up on each call and null without a recorder, so callers have to check it.
TakeStore* TakeListPanel::Store() const {
    const AudioRecordManager* recorder = AudioRecordManager::Instance();
    return recorder ? recorder->Takes() : nullptr;
}

bool TakeListPanel::IsOpen() const {
    return window && window->ActiveSelf();
}

void TakeListPanel::Open() {
    Shown(window.Get(), true);
    Refresh();
}

// A focused field is cancelled first, so a rename in progress ends before its window disappears.
void TakeListPanel::Close() {
    if (engine::TextField* focused = engine::TextField::Focused())
        focused->Cancel();
    Shown(window.Get(), false);
}

// Rounds up: 11 takes at 5 a page give (11 + 4) / 5 = 3. An empty list still has one page, which
// keeps the page label and the clamp in Refresh valid.
int TakeListPanel::PageCount() const {
    const int size = std::max(1, pageSize);
    return std::max(1, (static_cast<int>(takes_.size()) + size - 1) / size);
}

void TakeListPanel::NextPage() {
    if (page_ + 1 < PageCount()) {
        ++page_;
        ShowPage();
    }
}

void TakeListPanel::PrevPage() {
    if (page_ > 0) {
        --page_;
        ShowPage();
    }
}

void TakeListPanel::OnUpdate() {
    // The store's address is compared as well as its revision, since another store could happen to
    // have the same number.
    const TakeStore* store = Store();
    // A closed panel reads nothing: opening it lists the takes afresh.
    if (store && IsOpen() && (store != shownStore_ || store->Revision() != shownRevision_))
        Refresh();
    // Outside the window check, so an export started before closing is still followed to its end.
    if (exporting_)
        FollowExport();
}

// Replaces takes_, so pointers obtained from TakeAt are invalid afterwards.
void TakeListPanel::Refresh() {
    TakeStore* store = Store();
    shownStore_ = store;
    shownRevision_ = store ? store->Revision() : 0;
    takes_ = store ? store->List() : std::vector<SavedTake>{};
    // Deleting may remove the last page: on page index 2 with 5 a page, dropping from 11 takes to
    // 10 moves the view to index 1.
    page_ = std::clamp(page_, 0, PageCount() - 1);
    ShowPage();
}

// Turns a row on the current page into a take: page index 2 with 5 a page and row 1 gives index
// 11. Null for rows past the end of the list. The pointer is good only until the next Refresh.
const SavedTake* TakeListPanel::TakeAt(int row) const {
    const std::size_t index = static_cast<std::size_t>(page_ * std::max(1, pageSize) + row);
    return row >= 0 && index < takes_.size() ? &takes_[index] : nullptr;
}

// Can be called repeatedly on the same page: a row that keeps its take also keeps an open rename
// field, because only a change of id closes it.
void TakeListPanel::ShowPage() {
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        Row& row = rows_[static_cast<std::size_t>(i)];
        const SavedTake* take = TakeAt(i);
        Shown(row.object.Get(), take != nullptr);
        if (!take)
            continue;
        // A row that shows another take stops being renamed.
        if (row.id != take->id)
            EndRename(i);
        row.id = take->id;
        if (row.name)
            row.name->text = Shortened(take->name, nameCharacters);
        if (row.info)
            row.info->text = LengthText(take->length) + "   " + DateText(take->recordedAt);
    }
    // Tests the whole list rather than the page; the clamped page has at least one take whenever
    // the list does.
    if (emptyText)
        Shown(&emptyText->Object(), takes_.empty());
    if (pageText)
        pageText->text = std::to_string(page_ + 1) + " / " + std::to_string(PageCount());
    if (prevBtn)
        prevBtn->SetInteractable(page_ > 0);
    if (nextBtn)
        nextBtn->SetInteractable(page_ + 1 < PageCount());
}

void TakeListPanel::Replay(int row) {
    const SavedTake* take = TakeAt(row);
    AudioRecordManager* recorder = AudioRecordManager::Instance();
    if (!take || !recorder)
        return;
    // Checked separately so the player is told to wait, instead of getting the general failure
    // message below.
    if (recorder->IsRecordingOrReplaying()) {
        Say("正在录制或重放, 请稍后再试");
        return;
    }
    const std::string name = take->name;
    if (!recorder->ReplaySavedTake(take->id)) {
        Say("「" + name + "」无法重放");
        return;
    }
    engine::Log::Info("[录音列表] 重放「" + name + "」");
    // The stage is what the player wants to see now.
    Close();
}

// Swaps the name and its rename button for the text field and the confirm button; EndRename undoes
// exactly this.
void TakeListPanel::BeginRename(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    Row& r = rows_[static_cast<std::size_t>(row)];
    const SavedTake* take = TakeAt(row);
    engine::TextField* field = r.field.Get();
    if (!take || !field)
        return;
    Shown(&field->Object(), true);
    if (r.name)
        Shown(&r.name->Object(), false);
    if (r.rename)
        Shown(&r.rename->Object(), false);
    if (r.ok)
        Shown(&r.ok->Object(), true);
    // The field gets the full name, not the shortened one on the label, so confirming it unchanged
    // does not lose the rest.
    field->SetText(take->name);
    field->Focus();
    Say("输入新名称, 回车确定, Esc 取消");
}

// Reached from cancelling, from submitting and from a row changing its take. It sets fixed states
// rather than toggling, so running it on a row that is not being renamed changes nothing.
void TakeListPanel::EndRename(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    Row& r = rows_[static_cast<std::size_t>(row)];
    if (engine::TextField* field = r.field.Get()) {
        if (field->IsFocused())
            field->Cancel();  // calls back here, once more, harmlessly
        Shown(&field->Object(), false);
    }
    if (r.name)
        Shown(&r.name->Object(), true);
    if (r.rename)
        Shown(&r.rename->Object(), true);
    if (r.ok)
        Shown(&r.ok->Object(), false);
}

void TakeListPanel::Rename(int row, const std::string& name) {
    const SavedTake* take = TakeAt(row);
    TakeStore* store = Store();
    // Closed before any check, so the row returns to normal even when the name is refused or the
    // take is gone.
    EndRename(row);
    if (!take || !store)
        return;
    // Copied: the list is read anew below.
    const std::int64_t id = take->id;
    const std::string old = take->name;
    if (Blank(name)) {
        Say("名称不能为空, 保留原名「" + old + "」");
        engine::Log::Warning("[录音列表] 空的名称不予采用, 保留「" + old + "」");
        return;
    }
    if (!store->Rename(id, name)) {
        Say("「" + old + "」无法改名");
        return;
    }
    Refresh();
    // The store trims and cuts the name: say what it keeps.
    const std::optional<SavedTake> renamed = store->Find(id);
    // Falls back to the typed name if the take cannot be found again.
    const std::string now = renamed ? renamed->name : name;
    engine::Log::Info("[录音列表] 「" + old + "」改名为「" + now + "」");
    Say("已改名为「" + now + "」");
}

void TakeListPanel::AskToDelete(int row) {
    const SavedTake* take = TakeAt(row);
    if (!take)
        return;
    // The list may change while the question is open, so the answer carries the id and name
    // instead of the row.
    const std::int64_t id = take->id;
    const std::string name = take->name;
    engine::Ref<TakeListPanel> self(this);
    ConfirmDialog::Question question;
    question.title = "删除录音";
    question.content = "确定删除「" + name + "」吗?\n删除后无法恢复。";
    question.confirmText = "删除";
    question.cancelText = "取消";
    // The dialog outlives the stage: the answer finds the panel, or nothing.
    question.onConfirm = [self, id, name] {
        if (TakeListPanel* panel = self.Get())
            panel->Delete(id, name);
    };
    // Declining clears the status line.
    question.onCancel = [self] {
        if (TakeListPanel* panel = self.Get())
            panel->Say("");
    };
    ConfirmDialog::Ask(question);
}

// Works by id, so it removes the take that was asked about wherever it now stands in the list. The
// list is read again only after a successful removal.
void TakeListPanel::Delete(std::int64_t id, const std::string& name) {
    TakeStore* store = Store();
    if (!store || !store->Remove(id)) {
        Say("「" + name + "」无法删除");
        return;
    }
    engine::Log::Info("[录音列表] 删除「" + name + "」");
    Say("已删除「" + name + "」");
    Refresh();
}

void TakeListPanel::Export(int row) {
    const SavedTake* take = TakeAt(row);
    if (!take)
        return;
    TakeExporter* exporter = TakeExporter::Installed();
    const engine::PrefsStore& prefs = GetEngine().Prefs();
    // The exporter is given the path of the store file to read the take from, so a store held only
    // in memory cannot be exported.
    if (!exporter || prefs.InMemory() || prefs.Path().empty()) {
        Say("这里不能导出录音");
        return;
    }
    // One export at a time: the progress bar and exporting_ serve a single job.
    if (exporting_) {
        Say("正在导出, 请稍候");
        return;
    }
    const std::filesystem::path folder = TakeExporter::FolderFor(prefs.Path());
    std::error_code ec;
    // A folder that already exists is not an error and leaves ec clear.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = TakeExporter::FreeFileIn(folder, take->name);
    if (ec || !exporter->Start(take->id, prefs.Path(), file.string())) {
        // The reason comes from the file system when the folder failed, otherwise from the status
        // the exporter left behind.
        const std::string why = ec ? ec.message() : exporter->Poll().error;
        Say("导出失败: " + file.string() + " (" + why + ")");
        engine::Log::Error("[导出录音] " + file.string() + ": " + why);
        return;
    }
    engine::Log::Info("[导出录音] 开始: 「" + take->name + "」 -> " + file.string());
    exporting_ = true;
    // No real percentage equals -1, so the first poll is shown even at 0%.
    shownPercent_ = -1;
    if (engine::Slider* bar = progress.Get()) {
        Shown(&bar->Object(), true);
        bar->SetValueWithoutNotify(0.0f);
    }
    // Polled at once, so the status line does not wait for the next frame.
    FollowExport();
}

// Polls the export once. A running one updates the bar and returns; a finished one reports its
// result, clears exporting_ and hides the bar.
void TakeListPanel::FollowExport() {
    TakeExporter* exporter = TakeExporter::Installed();
    if (!exporter) {
        exporting_ = false;
        return;
    }
    const TakeExporter::Status& status = exporter->Poll();
    switch (status.state) {
        case TakeExporter::State::Running: {
            // Truncated, not rounded: 0.999 shows 99%, and 100% appears only at a full fraction.
            const int percent = static_cast<int>(std::clamp(status.fraction, 0.0, 1.0) * 100.0);
            // Text and bar are touched only when the whole percentage changes, not every frame.
            if (percent == shownPercent_)
                return;
            shownPercent_ = percent;
            if (engine::Slider* bar = progress.Get())
                bar->SetValueWithoutNotify(static_cast<float>(percent) / 100.0f);
            Say("正在导出 " + std::to_string(percent) + "%");
            return;
        }
        case TakeExporter::State::Succeeded:
            engine::Log::Info("[导出录音] 完成: " + status.file);
            Say("已导出: " + status.file);
            break;
        case TakeExporter::State::Failed:
        // Polling happens only after a successful Start, so an idle exporter means the job was
        // lost and is reported as a failure.
        case TakeExporter::State::Idle:
            engine::Log::Error("[导出录音] 失败: " + status.file + " (" + status.error + ")");
            Say("导出失败: " + status.file + " (" + status.error + ")");
            break;
    }
    exporting_ = false;
    if (engine::Slider* bar = progress.Get())
        Shown(&bar->Object(), false);
}

// Each message replaces the last one; without a status text it is dropped.
void TakeListPanel::Say(const std::string& text) {
    if (statusText)
        statusText->text = text;
}

std::string TakeListPanel::Status() const {
    return statusText ? statusText->text : std::string();
}

}  // namespace KAV

// The rows, the copied takes and the export state are built at run time and are not listed.
KAV_REGISTER(KAV::TakeListPanel, "TakeListPanel",
             .Field("openBtn", &KAV::TakeListPanel::openBtn)
                 .Field("window", &KAV::TakeListPanel::window)
                 .Field("closeBtn", &KAV::TakeListPanel::closeBtn)
                 .Field("rowPrototype", &KAV::TakeListPanel::rowPrototype)
                 .Field("rowParent", &KAV::TakeListPanel::rowParent)
                 .Field("prevBtn", &KAV::TakeListPanel::prevBtn)
                 .Field("nextBtn", &KAV::TakeListPanel::nextBtn)
                 .Field("pageText", &KAV::TakeListPanel::pageText)
                 .Field("emptyText", &KAV::TakeListPanel::emptyText)
                 .Field("statusText", &KAV::TakeListPanel::statusText)
                 .Field("progress", &KAV::TakeListPanel::progress)
                 .Field("pageSize", &KAV::TakeListPanel::pageSize)
                 .Field("rowHeight", &KAV::TakeListPanel::rowHeight)
                 .Field("nameCharacters", &KAV::TakeListPanel::nameCharacters)
                 .Operation("Open", &KAV::TakeListPanel::Open)
                 .Operation("Close", &KAV::TakeListPanel::Close));
