#include "host/EngineModules.h"

#include "engine/anim/AnimationLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshLoader.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/PointerSystem.h"
#include "engine/ui/UISystem.h"

namespace KAV::Host {

EngineModules::EngineModules(engine::Engine& engine,
                             std::unique_ptr<engine::AudioDevice> audioDevice)
    : input_(std::make_unique<engine::InputSystem>(engine)),
      pointers_(std::make_unique<engine::PointerSystem>(engine)),
      physics_(std::make_unique<engine::PhysicsWorld>(engine)),
      http_(std::make_unique<engine::HttpClient>(engine)),
      audio_(std::make_unique<engine::AudioSystem>(engine, std::move(audioDevice))),
      ui_(std::make_unique<engine::UISystem>(engine)),
      render_(std::make_unique<engine::RenderSystem>(engine)) {}

// Reverse order of making: the draw lists and sound go first, input last.
EngineModules::~EngineModules() {
    render_.reset();
    ui_.reset();
    audio_.reset();
    http_.reset();
    physics_.reset();
    pointers_.reset();
    input_.reset();
}

void EngineModules::SetDrawn(bool drawn) {
    ui_->SetDrawn(drawn);
    render_->SetDrawn(drawn);
}

void EngineModules::RegisterAssetTypes() {
    engine::AudioClip::RegisterAssetType();
    engine::AnimationLoader::Register();  // clips, controllers and sprites
    engine::MeshLoader::Register();       // meshes and material textures
}

}  // namespace KAV::Host
