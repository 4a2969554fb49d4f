#pragma once

#include <memory>

namespace engine {
class Engine;
class AudioDevice;
class AudioSystem;
class PhysicsWorld;
class HttpClient;
class InputSystem;
class PointerSystem;
class UISystem;
class RenderSystem;
}  // namespace engine

namespace KAV::Host {

// The engine's modules a run of the game plugs into the frame: input and
// pointer dispatch, physics, HTTP, audio, the draw lists. Made after the
// engine and gone before it (each module unregisters from the frame).
class EngineModules {
public:
    // `audioDevice` null: the headless device that the frame loop drives.
    EngineModules(engine::Engine& engine, std::unique_ptr<engine::AudioDevice> audioDevice);
    ~EngineModules();
    EngineModules(const EngineModules&) = delete;
    EngineModules& operator=(const EngineModules&) = delete;

    // The asset types the game loads by resource path besides data files:
    // WAV clips, sprites, animation clips and controllers, meshes and textures. The game and the
    // asset check both call it before reading data.
    static void RegisterAssetTypes();

    engine::AudioSystem& Audio() { return *audio_; }

    // Whether anything draws the frame's lists: a run without a window
    // builds none (see RenderSystem::SetDrawn, UISystem::SetDrawn).
    void SetDrawn(bool drawn);

private:
    std::unique_ptr<engine::InputSystem> input_;
    std::unique_ptr<engine::PointerSystem> pointers_;
    std::unique_ptr<engine::PhysicsWorld> physics_;
    std::unique_ptr<engine::HttpClient> http_;
    std::unique_ptr<engine::AudioSystem> audio_;
    std::unique_ptr<engine::UISystem> ui_;
    std::unique_ptr<engine::RenderSystem> render_;
};

}  // namespace KAV::Host
