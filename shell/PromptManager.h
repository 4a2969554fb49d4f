#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Template.h"
#include "shell/PromptWnd.h"

namespace KAV {

// Shows prompt windows: owns the window template and the parent windows are
// made under, and reuses idle windows (oldest first) or the window last made
// for the same title before making a new one.
class PromptManager {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kTemplatePath = "UI/Wnd/PromptWnd";
    static constexpr const char* kParentTag = "PromptParent";
    static constexpr const char* kMissingError = "没有获取到 Prompt 预制体";

    static inline std::shared_ptr<engine::Template> windowTemplate;
    static inline engine::Ref<engine::SceneObject> promptParent;
    static inline std::deque<engine::Ref<PromptWnd>> promptQueue;
    static inline std::map<std::string, engine::Ref<PromptWnd>> PromptWndDict;

    PromptManager() = delete;

    static void SetPrompt(const std::string& _title, const std::string& _content, bool _hasBtn,
                          Callback _callBack, Callback _confirmCallBack, Callback _fadeEndCallBack);

    // Forgets the template, the parent and every window, as at start (a new
    // engine in the tests).
    static void Reset();

private:
    static bool FindTemplateAndParent();
    static PromptWnd* IdleWindow();
    static PromptWnd* WindowFor(const std::string& title);
    static PromptWnd* MakeWindow();
};

}  // namespace KAV
