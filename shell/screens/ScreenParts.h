#pragma once

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/UIBase.h"

namespace KAV {

// How the run's screens find their parts among their own children: by
// relative path, with an error line naming the screen and the path when a
// template lacks one (the screen then goes on without it).
class ScreenParts {
public:
    ScreenParts() = delete;

    static engine::SceneObject* ObjectAt(const UIBase& screen, const std::string& path) {
        engine::SceneObject* found = screen.Object().Find(path);
        if (!found)
            Missing(screen, "object", path);
        return found;
    }
    static engine::Button* ButtonAt(const UIBase& screen, const std::string& path) {
        return ComponentAt<engine::Button>(screen, "button", path);
    }
    static engine::Text* TextAt(const UIBase& screen, const std::string& path) {
        return ComponentAt<engine::Text>(screen, "label", path);
    }

private:
    template <class T>
    static T* ComponentAt(const UIBase& screen, const char* kind, const std::string& path) {
        engine::SceneObject* found = screen.Object().Find(path);
        T* part = found ? found->GetComponent<T>() : nullptr;
        if (!part)
            Missing(screen, kind, path);
        return part;
    }
    static void Missing(const UIBase& screen, const char* kind, const std::string& path) {
        engine::Log::Error(screen.Object().Name() + ": no " + kind + " at \"" + path + "\"");
    }
};

}  // namespace KAV
