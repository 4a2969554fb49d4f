#pragma once

#include <memory>

namespace engine {
class Engine;
class AudioDevice;
}  // namespace engine

namespace KAV::Host {

// The engine's modules a run of the game plugs into the frame: input and
// pointer dispatch, physics, HTTP, audio, the draw lists, message delivery.
// The engine owns them (see Engine::AddModule) and tears them down in
// reverse order of making.
class EngineModules {
public:
    // `audioDevice` null: the headless device that the frame loop drives.
    static void Add(engine::Engine& engine, std::unique_ptr<engine::AudioDevice> audioDevice);

    // The asset types the game loads by resource path besides data files:
    // WAV clips, sprites, animation clips and controllers, meshes and textures. The game and the
    // asset check both call it before reading data.
    static void RegisterAssetTypes();

    // Whether anything draws the frame's lists: a run without a window
    // builds none (see RenderSystem::SetDrawn, UISystem::SetDrawn).
    static void SetDrawn(engine::Engine& engine, bool drawn);
};

}  // namespace KAV::Host
