#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Template.h"
#include "shell/HUDMessage.h"
#include "shell/HUDWnd.h"

namespace KAV {

// Shows modal dialogs under their own root, which survives scene switches
// and draws above the screens and prompts. Idle windows are reused oldest
// first, then the window made for the same title, before a new one is made.
class HUDMgr {
public:
    static constexpr const char* kWindowTemplatePath = "UI/Wnd/HUDWnd";
    static constexpr const char* kParentTemplatePath = "UI/Wnd/HUDParent";
    static constexpr const char* kNoWindowTemplate = "没有获取到 HUD 预制体";
    static constexpr const char* kNoParent = "没有获取到 HUD Parent";

    static inline std::shared_ptr<engine::Template> hudWndTemplate;
    static inline engine::Ref<engine::SceneObject> hudParent;
    static inline std::deque<engine::Ref<HUDWnd>> promptQueue;
    static inline std::map<std::string, engine::Ref<HUDWnd>> PromptWndDict;

    HUDMgr() = delete;

    // The window showing the message, or null (with an error line) when
    // the dialog templates are missing.
    static HUDWnd* ShowHUD(const HUDMessage& _hudMessage);

    // Forgets the templates, the root and every window, as at start.
    static void Reset();

private:
    static bool FindWindowTemplate();
    static bool MakeParent();
    static HUDWnd* IdleWindow();
    static HUDWnd* MakeWindow();
};

}  // namespace KAV
