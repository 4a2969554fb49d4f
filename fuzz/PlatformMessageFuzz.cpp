// Feeds arbitrary texts to the receiver of the platform layer's messages and
// runs the frame that dispatches them to the channel components: whatever a
// platform side sends, the game neither crashes nor leaves anything queued.
//
// An input holds up to kMaxTexts texts separated by newlines; they go in
// turn through the engine's message delivery and straight to the receiver's
// operation, then one frame runs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/data/MessageDelivery.h"
#include "platform/CommonSDKComponent.h"
#include "platform/CommonSDKHelper.h"
#include "platform/GameEntry.h"
#include "platform/HONORSDKComponent.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/HostActivity.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/SceneComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

namespace {

constexpr std::size_t kMaxTexts = 8;

// A platform side that takes every command and answers nothing, so inputs
// cannot feed each other.
class SilentActivity : public KAV::HostActivity {
public:
    void SendGameMessageToPlatform(int, const std::optional<std::string>&) override { ++commands; }
    std::string getInfo() override {
        return R"({"mServertype": "public_server", "mChannel": 3, "mCompany": "c", "mQQ": "q"})";
    }
    std::size_t commands = 0;
};

// One game for the whole run: the entry object with its children, every
// callback set. A callback that is told success asks again, so answers also
// run into callbacks that replace themselves.
class World {
public:
    World()
        : engine_(engine::Engine::Options{.randomSeed = 1}),
          delivery_(engine_.AddModule<engine::MessageDelivery>()) {
        KAV::HostActivity::Publish(&activity_);
        engine_.BeginConstruction();
        engine::SceneObject* entry = engine_.CreateObject("GameEntry");
        entry->AddComponent<KAV::GameEntry>();
        engine_.CreateObject("Canvas", entry);
        engine_.CreateObject("CommonSDK", entry)->AddComponent<KAV::CommonSDKComponent>();
        Arm(engine_.CreateObject("VIVOSDK", entry)->AddComponent<KAV::VIVOSDKComponent>());
        Arm(engine_.CreateObject("OPPOSDK", entry)->AddComponent<KAV::OPPOSDKComponent>());
        huawei_ = engine_.CreateObject("HUAWEISDK", entry)->AddComponent<KAV::HUAWEISDKComponent>();
        Arm(huawei_);
        Arm(engine_.CreateObject("OhayooSDK", entry)->AddComponent<KAV::OhayooSDKComponent>());
        Arm(engine_.CreateObject("XiaoMiSDK", entry)->AddComponent<KAV::XiaoMiSDKComponent>());
        Arm(engine_.CreateObject("HONORSDK", entry)->AddComponent<KAV::HONORSDKComponent>());
        engine_.CreateObject("SceneMgr", entry)->AddComponent<KAV::SceneComponent>();
        engine_.EndConstruction();
        engine_.Frame(kFrame);
        helper_ = KAV::GameEntry::CommonSDK()->m_CommonSDKHelper.Get();
        ArmVideo();
    }

    void Run(std::string_view input) {
        for (std::size_t i = 0; i < kMaxTexts && !input.empty(); ++i) {
            const std::size_t end = input.find('\n');
            const std::string text(input.substr(0, end));
            input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
            if (i % 2 == 0)
                delivery_.Send(KAV::CommonSDKHelper::kReceiverName, "OnMessageFromPlatform2Game",
                               text);
            else
                helper_->OnMessageFromPlatform2Game(text);
        }
        engine_.Frame(kFrame);
        // Everything delivered before the frame has been handled in it.
        if (delivery_.PendingCount() != 0 || helper_->QueuedCount() != 0)
            __builtin_trap();
    }

private:
    static constexpr double kFrame = 1.0 / 60.0;

    template <class Channel>
    void Arm(Channel* channel) {
        const auto count = [this](int code) { sum_ += static_cast<unsigned>(code); };
        channel->ADInitCallback = count;
        channel->GameCenterCallback = count;
        channel->ADVideoCallback = count;
        channel->ADInsterVideoCallback = count;
        if constexpr (requires { channel->HWLoginCallback; })
            channel->HWLoginCallback = count;
    }

    void ArmVideo() {
        huawei_->HUAWEIADVideoPlay(std::nullopt, [this](int code) {
            sum_ += static_cast<unsigned>(code);
            if (code == 1)
                ArmVideo();
        });
    }

    SilentActivity activity_;
    engine::Engine engine_;
    engine::MessageDelivery& delivery_;
    KAV::HUAWEISDKComponent* huawei_ = nullptr;
    KAV::CommonSDKHelper* helper_ = nullptr;
    unsigned sum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once and never destroyed: libFuzzer ends the process without
    // running destructors.
    static World* world = new World();
    world->Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
