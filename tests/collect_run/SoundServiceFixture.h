#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collect_run/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/testing/TestEngine.h"
#include "tests/support/ResourceRoots.h"

namespace KAV::soundtest {

// Output frames in one 1/60 s test frame.
constexpr std::uint64_t kFramesPerStep = 800;

// A test engine with sound on a headless device that keeps the latest output,
// and a resources folder of its own, empty until a test writes into it.
// Clips are made in code and put under "Audio/<name>" with AddClip.
class SoundServiceTest : public ::testing::Test {
protected:
    SoundServiceTest() { Device().KeepOutput(engine::AudioFormat::kSampleRate * 4); }

    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kav-sound-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        previousRoots_ = engine::Resources::Roots();
        engine::Resources::Clear();
        engine::Resources::SetRoot((folder_ / "Resources").string());
    }

    void TearDown() override {
        kavtest::RestoreResourceRoots(previousRoots_);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // A mono clip of `seconds` at a constant `level`, loadable as "Audio/<name>".
    std::shared_ptr<engine::AudioClip> AddClip(const std::string& name, double seconds,
                                               float level = 0.25f) {
        const auto frames = static_cast<std::size_t>(seconds * engine::AudioFormat::kSampleRate);
        auto clip = engine::AudioClip::Create(name, 1, std::vector<float>(frames, level));
        engine::Resources::Add<engine::AudioClip>("Audio/" + name, clip);
        return clip;
    }

    // An object named "AudioManager" carrying the service, initialised.
    AudioManager* MakeService() {
        AudioManager* service =
            test_.Create(AudioManager::kObjectName)->AddComponent<AudioManager>();
        service->Init();
        return service;
    }

    // Writes `text` to <folder>/<name>; gives the file's path.
    std::string Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Live objects of that name, in discovery order.
    std::vector<engine::SceneObject*> ObjectsNamed(const std::string& name) {
        std::vector<engine::SceneObject*> found;
        for (const auto& object : test_->Objects())
            if (!object->IsDestroyed() && object->Name() == name)
                found.push_back(object.get());
        return found;
    }

    engine::HeadlessAudioDevice& Device() {
        return dynamic_cast<engine::HeadlessAudioDevice&>(audio_.Device());
    }
    std::uint64_t OutputFrame() { return audio_.Mixer().OutputFrame(); }

    // Output frame of the first kept frame at or after `from` that is not
    // silent (left side); none when all are.
    std::optional<std::uint64_t> FirstSoundAfter(std::uint64_t from) {
        const std::vector<float> kept = Device().KeptOutput();
        const std::uint64_t start = Device().KeptOutputStart();
        for (std::uint64_t f = std::max(from, start); f < Device().FramesMixed(); ++f)
            if (kept[(f - start) * 2] != 0.0f)
                return f;
        return std::nullopt;
    }

    // The left output sample of one kept frame.
    float OutputAt(std::uint64_t frame) {
        const std::uint64_t start = Device().KeptOutputStart();
        if (frame < start || frame >= Device().FramesMixed()) {
            ADD_FAILURE() << "frame " << frame << " is not kept";
            return 0.0f;
        }
        return Device().KeptOutput()[(frame - start) * 2];
    }

    engine::TestEngine test_;
    engine::AudioSystem& audio_ = test_.GetEngine().AddModule<engine::AudioSystem>();
    std::filesystem::path folder_;
    std::vector<std::string> previousRoots_;
};

}  // namespace KAV::soundtest
