#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Task.h"

namespace KAV {

// Loads the next scene asynchronously behind the entry screen's notice page:
// the page shows at once and hides in the first frame in which the load is
// done. The entry object is kept across the switch, and with it the bridge
// and the channel components.
class SceneComponent : public engine::Component {
public:
    std::string sceneName;  // target scene by name
    int sceneID = 1;        // target scene by build index
    bool IsID = true;       // load by index (true) or by name (false)

    void LoadSceneAsync(int sceneID);
    void LoadSceneAsync(const std::string& sceneName);

    engine::Task LoadingScreen();

private:
    static void ShowNoticePage(bool shown);
    void KeepEntryObject();
};

}  // namespace KAV
