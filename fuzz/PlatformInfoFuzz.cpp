// Feeds arbitrary texts to the entry component as the platform info that the
// platform side's "getInfo" answers at start-up: whatever comes back, the
// game neither crashes nor stops starting, and every channel number it ends
// up with selects a channel component or none.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "platform/CommonSDKComponent.h"
#include "platform/GameEntry.h"
#include "platform/HostActivity.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/VIVOSDKComponent.h"

namespace {

// A platform side whose platform info is the input.
class InfoActivity : public KAV::HostActivity {
public:
    void SendGameMessageToPlatform(int, const std::optional<std::string>&) override {}
    std::string getInfo() override { return info; }
    std::string info;
};

// One game for the whole run: the entry object with its bridge and two
// channel components, as the first scene makes them.
class World {
public:
    World() {
        KAV::HostActivity::Publish(&activity_);
        engine_.BeginConstruction();
        engine::SceneObject* entry = engine_.CreateObject("GameEntry");
        entry_ = entry->AddComponent<KAV::GameEntry>();
        engine_.CreateObject("CommonSDK", entry)->AddComponent<KAV::CommonSDKComponent>();
        engine_.CreateObject("VIVOSDK", entry)->AddComponent<KAV::VIVOSDKComponent>();
        engine_.CreateObject("OPPOSDK", entry)->AddComponent<KAV::OPPOSDKComponent>();
        engine_.EndConstruction();
    }

    void Run(std::string text) {
        KAV::PlatformMessage::ResetReceived();
        activity_.info = std::move(text);
        entry_->GetPlatformInfoSave();
        // What start-up does next with the channel number: look its
        // component up.
        const int channel = KAV::PlatformMessage::mChannel;
        KAV::ChannelComponent* component = KAV::GameEntry::Channel(channel);
        const bool known = channel == KAV::PlatformMessage::PLATFORM_VIVO ||
                           channel == KAV::PlatformMessage::PLATFORM_OPPO;
        if ((component != nullptr) != known)
            __builtin_trap();
    }

private:
    InfoActivity activity_;
    engine::Engine engine_;
    KAV::GameEntry* entry_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once and never destroyed: libFuzzer ends the process without
    // running destructors.
    static World* world = new World();
    world->Run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
