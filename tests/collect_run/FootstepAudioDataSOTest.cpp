/*
 * Checks that footstep catalogues, the sound service and the audio debugger can be set up from
 * JSON and driven by operation names instead of direct calls. Tests write a catalogue or scene
 * under the fixture's folder, load it through Resources or the scene manager, then look at the
 * resulting objects. Clips have to exist before a catalogue naming them is loaded, because loading
 * resolves every clip path to a clip. The last test reads the catalogue from the real assets
 * folder instead of one written here.
 */
#include "collect_run/FootstepAudioDataSO.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SoundServiceFixture.h"
#include "collect_run/AudioDebugger.h"
#include "collect_run/AudioManager.h"
#include "engine/core/Time.h"
#include "engine/data/DataLayer.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

namespace KAV::soundtest {
namespace {

using engine::Resources;

class FootstepCatalogueTest : public SoundServiceTest {
protected:
    // The tests load typed JSON and look components up in the registry, so the data layer is
    // installed on each test's engine before its body runs.
    void SetUp() override {
        SoundServiceTest::SetUp();
        engine::DataLayer::Install(test_.GetEngine());
    }

    // Writes the text as a scene file, registers it in the manifest under index 0 and loads that
    // index at once, so the objects exist when this returns true.
    bool LoadSceneText(const std::string& text) {
        test_->Scenes().Manifest().Add({0, "Test", Write("Scenes/Test.json", text), {}});
        return test_->Scenes().LoadNow(0);
    }

    // Runs a registered operation of `component` as an editor-bound call would.
    void Call(engine::Component& component, const std::string& typeName,
              const std::string& operation, const engine::BoundEvent::Argument& argument = {}) {
        // Goes by name through the registry, so a type or operation that was never registered
        // fails here with its name. The ASSERT macros need a void function and leave only this
        // helper: the calling test runs on after such a failure.
        const engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
        const engine::ComponentType* type = registry.FindComponent(typeName);
        ASSERT_NE(type, nullptr) << typeName;
        const engine::OperationInfo* op = registry.FindOperation(*type, operation);
        ASSERT_NE(op, nullptr) << typeName << "." << operation;
        op->run(component, argument);
    }
};

// Grass leaves out its Delay to exercise the default, and Step2 appears in both sets. Paths here
// carry the "Audio/" prefix, while AddClip takes the bare name: "Audio/Step1" is the clip added as
// "Step1".
constexpr const char* kCatalogue = R"({
    "type": "FootstepAudioDataSO",
    "fields": {
        "audioSource": null,
        "FootstepAudios": [
            {"Tag": "Ground", "Clips": ["Audio/Step1", "Audio/Step2"], "Delay": 0.1},
            {"Tag": "Grass", "Clips": ["Audio/Step2"]}
        ]
    }
})";

TEST_F(FootstepCatalogueTest, ACatalogueFileGivesItsSetsInOrderWithTheirClipsAndDelays) {
    auto step1 = AddClip("Step1", 0.2);
    auto step2 = AddClip("Step2", 0.2);
    Write("Resources/Footsteps.json", kCatalogue);

    const auto catalogue = Resources::Load<FootstepAudioDataSO>("Footsteps");

    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->audioSource, nullptr);
    ASSERT_EQ(catalogue->FootstepAudios.size(), 2u);
    const FootstepAudio& ground = catalogue->FootstepAudios[0];
    EXPECT_EQ(ground.Tag, "Ground");
    // Comparing shared_ptrs tests identity: the set must hold the very clip objects added above,
    // in file order, not copies with equal samples.
    EXPECT_EQ(ground.Clips, (std::vector<std::shared_ptr<engine::AudioClip>>{step1, step2}));
    EXPECT_FLOAT_EQ(ground.Delay, 0.1f);
    EXPECT_EQ(catalogue->FootstepAudios[1].Tag, "Grass");
    EXPECT_FLOAT_EQ(catalogue->FootstepAudios[1].Delay, 0.0f) << "a delay left out is 0";
}

TEST_F(FootstepCatalogueTest, ANewCatalogueAndANewSetAreEmpty) {
    const FootstepAudioDataSO catalogue;
    EXPECT_TRUE(catalogue.FootstepAudios.empty());
    EXPECT_EQ(catalogue.audioSource, nullptr);
    const FootstepAudio set;
    EXPECT_TRUE(set.Tag.empty());
    EXPECT_TRUE(set.Clips.empty());
    EXPECT_EQ(set.Delay, 0.0f);
}

TEST_F(FootstepCatalogueTest, ACatalogueNamingAClipThatIsNotThereIsRefusedWithThePlace) {
    // Step2 is left out on purpose. The first reference to it is the second clip of the first set,
    // hence the path ending in FootstepAudios/0/Clips/1 in the log. One missing clip makes the
    // whole load return null rather than a catalogue with a gap.
    AddClip("Step1", 0.2);
    Write("Resources/Footsteps.json", kCatalogue);
    EXPECT_EQ(Resources::Load<FootstepAudioDataSO>("Footsteps"), nullptr);
    EXPECT_TRUE(test_.Log().Contains("/fields/FootstepAudios/0/Clips/1"));
}

TEST_F(FootstepCatalogueTest, AScenePlacesTheServiceWithItsCatalogueAndItStepsOnIt) {
    AddClip("Step1", 0.2);
    AddClip("Step2", 0.2);
    Write("Resources/Footsteps.json", kCatalogue);
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "AudioManager", "components": [
        {"type": "AudioManager", "fields": {"footstepAudioData": "Footsteps"}}]}]})"));

    // Nothing here creates the service by hand; loading the scene is what makes Instance() return
    // one. Its footstepAudioData was given as the resource path "Footsteps" and must arrive as a
    // loaded catalogue.
    AudioManager* service = AudioManager::Instance();
    ASSERT_NE(service, nullptr);
    ASSERT_NE(service->footstepAudioData, nullptr);
    EXPECT_EQ(service->footstepAudioData->ResourcePath(), "Footsteps");
    service->Init();
    service->PlayFootstepAudio();
    EXPECT_EQ(service->tmp_AudioCount, 2);
    EXPECT_NE(service->tmp_FootstepClip, nullptr);
}

TEST_F(FootstepCatalogueTest, TheServicesOperationsCanBeBoundInData) {
    AudioManager* service = MakeService();
    AddClip("Get", 0.2);
    auto click = AddClip("Click", 0.1);
    auto step = AddClip("Step1", 0.1);
    service->footstepAudioData = std::make_shared<FootstepAudioDataSO>();
    // One set with one clip leaves no choice of step, so the object played below must be named
    // "Footstep Step1".
    service->footstepAudioData->FootstepAudios = {{"Ground", {step}, 0.0f}};

    Call(*service, "AudioManager", "PlayEffect", std::string("Get"));
    EXPECT_EQ(ObjectsNamed("Effect Get").size(), 1u);
    Call(*service, "AudioManager", "PlayClick", std::string("Click"));
    // Clicks play on the second AudioSource of the service's own object, unlike effects and steps,
    // which show up as separate named objects. at(1) throws if that source is missing.
    EXPECT_EQ(service->Object().GetComponents<engine::AudioSource>().at(1)->Clip(), click);
    Call(*service, "AudioManager", "PlayFootstepAudio");
    EXPECT_EQ(ObjectsNamed("Footstep Step1").size(), 1u);
    Call(*service, "AudioManager", "StopBGM");
    EXPECT_FALSE(service->bgmSource->Enabled());
    Call(*service, "AudioManager", "StartBGM");
    EXPECT_TRUE(service->bgmSource->Enabled());
    Call(*service, "AudioManager", "Init");
    // Two sources were already there for the click above, so a count of 2 after this Init shows
    // that it adds no further ones.
    EXPECT_EQ(service->Object().GetComponents<engine::AudioSource>().size(), 2u);
}

TEST_F(FootstepCatalogueTest, TheDebuggersTimeSpeedCanBeAuthoredAndBound) {
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Debug", "components": [
        {"type": "AudioDebugger", "fields": {"timeSpeed": 2.5}}]}]})"));
    auto* debugger = test_->FindComponent<AudioDebugger>();
    ASSERT_NE(debugger, nullptr);
    EXPECT_FLOAT_EQ(debugger->timeSpeed, 2.5f);
    // The operation limits its argument to 100 and passes the limited value on: 500 gives a
    // timeSpeed of 100 and a time scale of 100.
    Call(*debugger, "AudioDebugger", "SetTimeSpeed", 500.0f);
    EXPECT_FLOAT_EQ(debugger->timeSpeed, 100.0f);
    EXPECT_DOUBLE_EQ(engine::Time::Scale(), 100.0);
}

// The shipped catalogue names generated clips; the clips here are made in
// code under the same paths, so the check is of the catalogue alone.
TEST_F(FootstepCatalogueTest, TheShippedCatalogueGivesEveryStepAClipToPlay) {
    const std::string resources = std::string(KAV_TEST_ASSETS_DIR) + "/Resources";
    std::ifstream file(resources + "/FootstepAudioData.json");
    ASSERT_TRUE(file) << "no footstep catalogue in " << resources;
    // With exceptions turned off, a parse error gives a discarded value, which is not an object,
    // so the next check catches malformed JSON.
    const nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(document.is_object());
    for (const auto& set : document["fields"]["FootstepAudios"])
        for (const auto& clip : set["Clips"]) {
            const std::string path = clip.get<std::string>();
            // rfind with position 0 can match only at the start, which makes it a prefix test. The
            // six characters of "Audio/" are then cut off, since AddClip wants the bare name.
            ASSERT_EQ(path.rfind("Audio/", 0), 0u) << path;
            AddClip(path.substr(6), 0.2);
        }
    Resources::SetRoot(resources);

    const auto catalogue = Resources::Load<FootstepAudioDataSO>("FootstepAudioData");

    ASSERT_NE(catalogue, nullptr);
    ASSERT_FALSE(catalogue->FootstepAudios.empty());
    for (const FootstepAudio& set : catalogue->FootstepAudios) {
        EXPECT_FALSE(set.Tag.empty());
        EXPECT_FALSE(set.Clips.empty()) << set.Tag;
        EXPECT_GE(set.Delay, 0.0f) << set.Tag;
        for (const auto& clip : set.Clips)
            EXPECT_NE(clip, nullptr) << set.Tag;
    }
    AudioManager* service = MakeService();
    service->footstepAudioData = catalogue;
    service->PlayFootstepAudio();
    EXPECT_NE(service->tmp_FootstepClip, nullptr);
}

}  // namespace
}  // namespace KAV::soundtest
