// One frame of the music stage in full swing: the authored stage loaded
// through the data layer, every performer singing a different object, the
// beat clock restarting them every two seconds, and a recording running.
// The stage is where players spend their time, so its frame must allocate
// nothing and stay far below a frame's budget.
//
// The benchmark drives the stage the way its controls do, through the
// operations and fields the stage's components register for data files
// (UpdateCharacter, StartRecordProcess, recordTime...). So it needs no
// header of the stage and links whatever subsystems the binary carries;
// without the music stage the scene is refused and the run says so.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "engine/anim/AnimationLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/data/DataLayer.h"
#include "engine/data/SceneManifestFile.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/PointerSystem.h"
#include "engine/ui/UISystem.h"

namespace {

constexpr int kStageBuildIndex = 3;
constexpr double kFrame = 1.0 / 60.0;

// The authored assets and the generated ones, where the build
// configuration put them: the build folder may be anywhere.
struct Folders {
    std::filesystem::path assets;
    std::filesystem::path generated;
};

bool FindFolders(Folders& folders) {
    folders.assets = KAV_BENCH_ASSETS_DIR;
    folders.generated = KAV_BENCH_GENERATED_RESOURCES_DIR;
    return std::filesystem::exists(folders.assets / "scenes.json") &&
           std::filesystem::exists(folders.generated);
}

// The engine with the modules a run of the game plugs in.
struct Stage {
    engine::Engine engine{engine::Engine::Options{7u, nullptr}};
    engine::InputSystem& input = engine.AddModule<engine::InputSystem>();
    engine::PointerSystem& pointers = engine.AddModule<engine::PointerSystem>();
    engine::AudioSystem& audio = engine.AddModule<engine::AudioSystem>();
    engine::UISystem& ui = engine.AddModule<engine::UISystem>();
    engine::RenderSystem& render = engine.AddModule<engine::RenderSystem>();

    void Run(double seconds) {
        for (double t = 0.0; t < seconds; t += kFrame)
            engine.Frame(kFrame);
    }
};

// The stage's components by their registered names.
struct Registered {
    engine::Component* component = nullptr;
    const engine::ComponentType* type = nullptr;

    explicit operator bool() const { return component != nullptr; }
    void Run(std::string_view operation, engine::BoundEvent::Argument argument = {}) const {
        if (const auto* op = engine::TypeRegistry::Instance().FindOperation(*type, operation))
            op->run(*component, argument);
    }
    template <class T>
    T* Field(std::string_view name) const {
        auto slot = engine::TypeRegistry::Instance().FindField(*type, type->self(*component), name);
        return static_cast<T*>(slot.slot);
    }
};

std::vector<Registered> FindAll(const engine::Engine& engine, std::string_view typeName) {
    std::vector<Registered> found;
    const engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    for (const auto& object : engine.Objects())
        for (const auto& component : object->Components()) {
            const engine::ComponentType* type = registry.ComponentOf(typeid(*component));
            if (type && type->name == typeName)
                found.push_back({component.get(), type});
        }
    return found;
}

Registered FindOne(const engine::Engine& engine, std::string_view typeName) {
    std::vector<Registered> all = FindAll(engine, typeName);
    return all.empty() ? Registered{} : all.front();
}

bool OpenStage(Stage& stage, std::string& error) {
    Folders folders;
    if (!FindFolders(folders)) {
        error =
            "assets or generated resources not found where the build configuration "
            "says: " KAV_BENCH_ASSETS_DIR ", " KAV_BENCH_GENERATED_RESOURCES_DIR;
        return false;
    }
    engine::Resources::SetRoot((folders.assets / "Resources").string());
    engine::Resources::AddRoot(folders.generated.string());
    engine::AudioClip::RegisterAssetType();
    engine::AnimationLoader::Register();
    engine::DataLayer::Install(stage.engine);
    if (!engine::SceneManifestFile::Load((folders.assets / "scenes.json").string(),
                                         folders.assets.string(),
                                         stage.engine.Scenes().Manifest())) {
        error = "the scene manifest is refused";
        return false;
    }
    if (!stage.engine.Scenes().LoadNow(kStageBuildIndex)) {
        error = "the music-stage scene is refused by the data layer (is the stage linked in?)";
        return false;
    }
    return true;
}

void BM_MusicStageFrame(benchmark::State& state) {
    Stage stage;
    std::string error;
    if (!OpenStage(stage, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const Registered conductor = FindOne(stage.engine, "MusicGameManager");
    const Registered recorder = FindOne(stage.engine, "AudioRecordManager");
    const std::vector<Registered> performers = FindAll(stage.engine, "Character");
    if (!conductor || performers.empty()) {
        state.SkipWithError("the stage has no conductor or no performers");
        return;
    }
    stage.Run(0.5);  // the performers take the version

    engine::SceneObject* timer = nullptr;
    if (recorder) {
        *recorder.Field<float>("recordTime") = 1e9f;  // the take must outlast the measurement
        timer = recorder.Field<engine::Ref<engine::SceneObject>>("timerObject")->Get();
        recorder.Run("StartRecordProcess");
        stage.Run(*recorder.Field<float>("prepareTime") + 0.1);
    }
    // A different object on each, mixing loud treble (hats, shakers) with none.
    const char* ids[] = {"2", "4", "6", "8", "11", "12", "13", "1", "3", "5"};
    for (std::size_t i = 0; i < performers.size(); ++i)
        performers[i].Run("UpdateCharacter", std::string(ids[i % 10]));
    stage.Run(*conductor.Field<float>("waitTime") + 4.5);  // warm-up over, beats taken

    int singing = 0;
    for (const Registered& p : performers)
        if (const auto* voice = p.component->GetComponent<engine::AudioSource>())
            singing += voice->IsPlaying() ? 1 : 0;
    const std::uint64_t before = kavbench::AllocCount();
    for (auto _ : state)
        stage.engine.Frame(kFrame);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(kavbench::AllocCount() - before) / frames : 0.0;
    state.counters["singing"] = singing;
    state.counters["recording"] = timer && timer->ActiveInHierarchy() ? 1 : 0;
}
BENCHMARK(BM_MusicStageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
