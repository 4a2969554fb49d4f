/*
 * Finds or makes a window for a message and hands the message to its ShowWnd. ShowHUD first makes
 * sure of the template and the root, then tries the idle head of the queue, the window filed under
 * the title, and last a new instance. The state is static, and a window counts as idle once its
 * own fade has deactivated it.
 */
#include "shell/HUDMgr.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace KAV {

using engine::Log;

bool HUDMgr::FindWindowTemplate() {
    // A failed load leaves the pointer empty, so the next call tries again.
    if (!hudWndTemplate)
        hudWndTemplate = engine::Resources::Load<engine::Template>(kWindowTemplatePath);
    return static_cast<bool>(hudWndTemplate);
}

bool HUDMgr::MakeParent() {
    if (hudParent)
        return true;
    std::shared_ptr<engine::Template> parentTemplate =
        engine::Resources::Load<engine::Template>(kParentTemplatePath);
    if (!parentTemplate)
        return false;
    engine::SceneObject* made = parentTemplate->Instantiate(nullptr);
    if (made)
        made->KeepAcrossScenes();
    hudParent = made;
    return static_cast<bool>(hudParent);
}

HUDWnd* HUDMgr::IdleWindow() {
    if (promptQueue.empty())
        return nullptr;
    HUDWnd* head = promptQueue.front().Get();
    // Only the head is looked at: while it is still showing, idle windows behind it are not
    // searched.
    if (!head || head->Object().ActiveSelf())
        return nullptr;
    promptQueue.pop_front();
    return head;
}

HUDWnd* HUDMgr::MakeWindow() {
    engine::SceneObject* made = hudWndTemplate->Instantiate(hudParent.Get());
    HUDWnd* window = made ? made->GetComponent<HUDWnd>() : nullptr;
    if (!window) {
        Log::Error(std::string("HUDMgr: the template \"") + kWindowTemplatePath +
                   "\" has no HUDWnd");
        if (made)
            engine::Engine::Current().Destroy(made);
    }
    return window;
}

HUDWnd* HUDMgr::ShowHUD(const HUDMessage& m) {
    if (!FindWindowTemplate()) {
        Log::Error(kNoWindowTemplate);
        return nullptr;
    }
    if (!MakeParent()) {
        Log::Error(kNoParent);
        return nullptr;
    }
    if (HUDWnd* idle = IdleWindow()) {
        idle->ShowWnd(m);
        return idle;
    }
    // This may be a window that is still open: its text and actions are then replaced, and no
    // second dialog is stacked.
    if (const auto it = PromptWndDict.find(m.Title); it != PromptWndDict.end() && it->second) {
        it->second->ShowWnd(m);
        return it->second.Get();
    }
    HUDWnd* window = MakeWindow();
    if (!window)
        return nullptr;
    window->ShowWnd(m);
    PromptWndDict[m.Title] = window;
    promptQueue.emplace_back(window);
    return window;
}

void HUDMgr::Reset() {
    hudWndTemplate.reset();
    hudParent.Reset();
    promptQueue.clear();
    PromptWndDict.clear();
}

}  // namespace KAV
