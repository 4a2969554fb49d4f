#pragma once

namespace engine {

class Engine;

// Plugs the data files into the engine: scene files into the engine's scene
// manager, templates and data assets into Resources (as ".json" files under
// the resources folder). Start-up calls Install once per engine; tests that
// clear Resources' loaders call RegisterResourceLoaders again.
class DataLayer {
public:
    static void Install(Engine& engine);
    static void RegisterResourceLoaders();
    // Logs the registry's registration mistakes as error lines; false when
    // there are any.
    static bool ReportRegistrationProblems();
};

}  // namespace engine
