/*
 * Connects the file readers to the engine: scenes through the scene manager, templates and data
 * assets through Resources. Install also logs registration mistakes but carries on regardless of
 * them.
 */
#include "engine/data/DataLayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/data/DataAssetFile.h"
#include "engine/data/SceneFile.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

namespace engine {

void DataLayer::Install(Engine& engine) {
    engine.Scenes().SetFileLoader(&SceneFile::Prepare);
    RegisterResourceLoaders();
    ReportRegistrationProblems();
}

void DataLayer::RegisterResourceLoaders() {
    Resources::RegisterLoader<Template>({".json"}, &Template::Load);
    // Each registered type gets its own loader. The lambda captures the type pointer by value, so
    // the registered types must stay in place while the loaders are in use.
    for (const DataAssetType* type : TypeRegistry::Instance().DataAssets())
        Resources::RegisterLoader(type->type, {".json"},
                                  [type](const std::string& file, std::string_view) {
                                      return DataAssetFile::Load(*type, file);
                                  });
}

bool DataLayer::ReportRegistrationProblems() {
    const auto& problems = TypeRegistry::Instance().Problems();
    for (const std::string& p : problems)
        Log::Error("data types: " + p);
    return problems.empty();
}

}  // namespace engine
