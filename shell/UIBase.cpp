/*
 * Gives screens their shared behaviour: showing, hiding, closing and click wiring. Sibling order
 * under the common parent serves as stacking order: Show moves a screen to the end, and
 * IsTopScreen reads that order back. Closing goes through UIManager, which looks the screen up by
 * its object's name.
 */
#include "shell/UIBase.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "shell/UIEventTrigger.h"
#include "shell/UIManager.h"

namespace KAV {

void UIBase::Show() {
    Object().SetActive(true);
    Object().SetAsLastSibling();
    // Raised last, so listeners find the screen already active and on top.
    OnShow.Invoke();
}

void UIBase::Hide() {
    Object().SetActive(false);
}

void UIBase::Close() {
    if (UIManager* manager = UIManager::Instance())
        manager->CloseUI(Object().Name());
    else
        engine::Log::Error("UIBase: no screen manager (UIManager) to close " + Object().Name());
    // Runs with or without a manager, and touches no member of this screen, which CloseUI may have
    // destroyed.
    engine::Resources::UnloadUnused();
}

bool UIBase::IsTopScreen() const {
    const engine::SceneObject& self = Object();
    if (!self.ActiveInHierarchy())
        return false;
    const engine::SceneObject* parent = self.Parent();
    if (!parent)
        return true;
    // Show puts a screen last among its siblings, so a screen later in the
    // list that is shown lies above this one.
    bool above = false;
    // ActiveSelf is enough for siblings: this screen is active in the hierarchy, so their shared
    // parent is too. Later siblings that are hidden or carry no UIBase do not count as covering
    // it.
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        const engine::SceneObject* sibling = parent->Child(i);
        if (sibling == &self)
            above = true;
        else if (above && sibling->ActiveSelf() && sibling->GetComponent<UIBase>())
            return false;
    }
    return true;
}

UIEventTrigger* UIBase::Register(const std::string& name) {
    engine::SceneObject* target = Object().Find(name);
    if (!target) {
        engine::Log::Error("UIBase: " + Object().Name() + " has no child at \"" + name + "\"");
        return nullptr;
    }
    // Asking twice for the same child gives the same trigger, so a second assignment to its
    // onClick replaces the first.
    return UIEventTrigger::Get(target);
}

}  // namespace KAV

KAV_REGISTER(KAV::UIBase, "UIBase",
             .Operation("Show", &KAV::UIBase::Show)
                 .Operation("Hide", &KAV::UIBase::Hide)
                 .Operation("Close", &KAV::UIBase::Close));
