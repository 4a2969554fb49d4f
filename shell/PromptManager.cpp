/*
 * Routes each prompt to a window: first an idle one at the head of the queue, then the one
 * recorded under the title, and last a new instance of the template. The template and parent are
 * looked up beforehand, and without them nothing is shown. A new window enters both the queue and
 * the title map, while a reused one is added to neither.
 */
#include "shell/PromptManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace KAV {

bool PromptManager::FindTemplateAndParent() {
    // Only found values are kept, so a failed lookup is tried again at the next prompt.
    if (!windowTemplate)
        windowTemplate = engine::Resources::Load<engine::Template>(kTemplatePath);
    if (!promptParent)
        promptParent = engine::Engine::Current().FindWithTag(kParentTag);
    return windowTemplate && promptParent;
}

// The head of the queue when it still exists and is idle; taken out for good.
PromptWnd* PromptManager::IdleWindow() {
    if (promptQueue.empty())
        return nullptr;
    PromptWnd* head = promptQueue.front().Get();
    // Only the head is tested: while it still shows, idle windows behind it stay queued and the
    // request goes on to the title lookup.
    if (!head || head->Object().ActiveSelf())
        return nullptr;
    promptQueue.pop_front();
    return head;
}

PromptWnd* PromptManager::WindowFor(const std::string& title) {
    const auto it = PromptWndDict.find(title);
    return it == PromptWndDict.end() ? nullptr : it->second.Get();
}

PromptWnd* PromptManager::MakeWindow() {
    engine::SceneObject* made = windowTemplate->Instantiate(promptParent.Get());
    PromptWnd* window = made ? made->GetComponent<PromptWnd>() : nullptr;
    if (!window) {
        engine::Log::Error(std::string("PromptManager: the template \"") + kTemplatePath +
                           "\" has no PromptWnd");
        // The instance already exists under the parent, so one without the component would stay
        // there if it were not destroyed.
        if (made)
            engine::Engine::Current().Destroy(made);
        return nullptr;
    }
    return window;
}

void PromptManager::SetPrompt(const std::string& _title, const std::string& _content, bool _hasBtn,
                              Callback _callBack, Callback _confirmCallBack,
                              Callback _fadeEndCallBack) {
    if (!FindTemplateAndParent()) {
        engine::Log::Error(kMissingError);
        return;
    }
    PromptWnd* window = IdleWindow();
    if (!window)
        window = WindowFor(_title);
    if (!window) {
        window = MakeWindow();
        if (!window)
            return;
        window->SetPrompt(_title, _content, _hasBtn, std::move(_callBack),
                          std::move(_confirmCallBack), std::move(_fadeEndCallBack));
        // Assigned rather than inserted, because the title may still map to a window that is gone,
        // and the new one must replace it.
        PromptWndDict[_title] = window;
        promptQueue.emplace_back(window);
        return;
    }
    window->SetPrompt(_title, _content, _hasBtn, std::move(_callBack), std::move(_confirmCallBack),
                      std::move(_fadeEndCallBack));
}

void PromptManager::Reset() {
    windowTemplate.reset();
    promptParent.Reset();
    promptQueue.clear();
    PromptWndDict.clear();
}

}  // namespace KAV
