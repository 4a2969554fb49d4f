/*
 * Puts the engine's modules together in one fixed order and passes the host's drawing switch on to
 * the two that build draw lists. No state is kept here: Add must have run on an engine before
 * SetDrawn, which looks up modules that Add made.
 */
#include "host/EngineModules.h"

#include "engine/anim/AnimationLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/data/MessageDelivery.h"
#include "engine/input/InputSystem.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshLoader.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/PointerSystem.h"
#include "engine/ui/UISystem.h"

namespace KAV::Host {

// Torn down in reverse: the draw lists and sound go first, input last.
void EngineModules::Add(engine::Engine& engine, std::unique_ptr<engine::AudioDevice> audioDevice) {
    engine.AddModule<engine::InputSystem>();
    engine.AddModule<engine::PointerSystem>();
    engine.AddModule<engine::PhysicsWorld>();
    engine.AddModule<engine::HttpClient>();
    engine.AddModule<engine::MessageDelivery>();
    // The device leaves the caller here. GameHost keeps only a bare pointer to its card, which it
    // uses before the engine goes.
    engine.AddModule<engine::AudioSystem>(std::move(audioDevice));
    engine.AddModule<engine::UISystem>();
    engine.AddModule<engine::RenderSystem>();
}

void EngineModules::SetDrawn(engine::Engine& engine, bool drawn) {
    engine.Module<engine::UISystem>()->SetDrawn(drawn);
    engine.Module<engine::RenderSystem>()->SetDrawn(drawn);
}

// Takes no engine; GameHost calls it before loading the scene manifest.
void EngineModules::RegisterAssetTypes() {
    engine::AudioClip::RegisterAssetType();
    engine::AnimationLoader::Register();  // clips, controllers and sprites
    engine::MeshLoader::Register();       // meshes and material textures
}

}  // namespace KAV::Host
