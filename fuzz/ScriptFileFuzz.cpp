// Feeds arbitrary files to the desktop host's script driver as a --script
// file, and plays what it reads for up to kMaxFrames frames against a small
// screen (a canvas with a panel and a button, a world object) with the
// desktop platform layer's commands added as the game adds them: whatever a
// script holds, it is refused with its line and reason or played, and the
// game never crashes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "FuzzInputFile.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/MessageDelivery.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "host/DesktopPlatform.h"
#include "host/EngineModules.h"
#include "host/HostSettings.h"
#include "host/ScriptDriver.h"

namespace {

constexpr int kMaxFrames = 120;
constexpr double kFrame = 1.0 / 60.0;

class World {
public:
    World() {
        KAV::Host::EngineModules::Add(engine_, nullptr);
        KAV::Host::EngineModules::SetDrawn(engine_, false);
        platform_ = std::make_unique<KAV::Host::DesktopPlatform>(
            engine_, *engine_.Module<engine::MessageDelivery>(), settings_);
        engine::SceneObject* canvas = engine_.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* panel = engine_.CreateObject("Panel", canvas);
        panel->AddComponent<engine::UIRect>()->sizeDelta = {600.0f, 400.0f};
        panel->AddComponent<engine::Image>();
        engine::SceneObject* button = engine_.CreateObject("Button", panel);
        button->AddComponent<engine::UIRect>();
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>();
        button->AddComponent<engine::Text>()->text = "OK";
        engine_.CreateObject("Crate")->SetPosition({1.0f, 2.0f, 3.0f});
        engine_.Frame(kFrame);
    }

    void Run(const std::uint8_t* data, std::size_t size) {
        const std::string path = KAV::Fuzz::FuzzInputFile::Write("play.txt", data, size);
        std::string error;
        std::optional<std::vector<KAV::Host::ScriptCommand>> commands =
            KAV::Host::ScriptDriver::Read(path, error);
        if (!commands) {
            if (error.empty())
                __builtin_trap();  // refused without a reason
            return;
        }
        KAV::Host::ScriptDriver script(path, std::move(*commands));
        AddPlatformCommands(script);
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            if (script.BeforeFrame(engine_) != KAV::Host::ScriptDriver::State::Running)
                break;
            engine_.Frame(kFrame);
        }
        if (script.BeforeFrame(engine_) == KAV::Host::ScriptDriver::State::Failed &&
            script.Failure().empty())
            __builtin_trap();  // failed without a reason
        // What one script stored is not the next one's.
        engine_.Prefs().DeleteAll();
    }

private:
    void AddPlatformCommands(KAV::Host::ScriptDriver& script) {
        KAV::Host::DesktopPlatform* p = platform_.get();
        using KAV::Host::ScriptCommand;
        script.AddCommand("platform-answer",
                          [p](const ScriptCommand& c) { return p->PlatformAnswerCommand(c); });
        script.AddCommand("expect-sent",
                          [p](const ScriptCommand& c) { return p->ExpectSentCommand(c); });
        script.AddCommand("expect-banner",
                          [p](const ScriptCommand& c) { return p->ExpectBannerCommand(c); });
        script.AddCommand("expect-native",
                          [p](const ScriptCommand& c) { return p->ExpectNativeCommand(c); });
        script.AddCommand("close-native",
                          [p](const ScriptCommand& c) { return p->CloseNativeCommand(c); });
    }

    KAV::Host::HostSettings settings_;
    engine::Engine engine_;
    std::unique_ptr<KAV::Host::DesktopPlatform> platform_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World* world = new World();
    world->Run(data, size);
    return 0;
}
