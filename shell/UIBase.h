#pragma once

#include <string>

#include "common/Event.h"
#include "engine/core/Component.h"

namespace KAV {

class UIEventTrigger;

// Base of every screen: a full-screen panel that the screen manager creates
// from the template "UI/" + its name, then shows and hides. Screens react to
// being shown by subscribing to OnShow when they are created.
class UIBase : public engine::Component {
public:
    // The key the screens answer as the way back (on a phone the back key
    // arrives as the same key); each press is taken once
    // (engine::Input::TakeKeyDown).
    static constexpr const char* kBackKey = "Escape";

    // Raised by Show; not raised for a screen the manager has just created.
    Event<> OnShow;

    // Activates the screen, puts it above its siblings, raises OnShow.
    virtual void Show();
    // Deactivates the screen; it keeps its state and its place in the manager.
    virtual void Hide();
    // Destroys the screen through the manager and releases unused resources.
    virtual void Close();

    // The click listener of the descendant at the relative path `name`
    // (added when it has none); null when there is no such descendant.
    UIEventTrigger* Register(const std::string& name);

    // Shown and above every other screen shown beside it: the one the
    // player sees and can press, and the one the keys speak to.
    bool IsTopScreen() const;
};

}  // namespace KAV
