#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "platform/HONORSDKComponent.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

namespace KAV {

class UIComponent;
class CommonSDKComponent;
class SceneComponent;

// The entry component of the first scene. At creation it finds the platform
// components on its named children and publishes them in a static registry;
// before the first frame it reads the platform info, starts the remote
// switch fetch and hands over to the entry screen.
//
// The registry reads null until the entry object is created, and again once
// a component in it is destroyed.
class GameEntry : public engine::Component {
public:
    void OnCreate() override { InitCustomComponents(); }
    void OnStart() override;

    void InitCustomComponents();
    // Reads the platform info into PlatformMessage. An answer that is not a
    // JSON object, or lacks a key, keeps the defaults of what is missing
    // (with an error line); start-up goes on.
    void GetPlatformInfoSave();
    // The remote switch fetch: reads the channel's switch into
    // PlatformMessage::mNetSwitch.
    engine::Task GetRequest();
    // Reads an answer of the switch document's address: the channel's member
    // when it is a JSON object with it; anything else keeps mNetSwitch.
    // `failure` is the request's error text when the server answered with an
    // error status: the answer is read all the same, and the one warning of
    // that failure says what became of it.
    static void ReadSwitchDocument(const std::string& body, const std::string& failure = {});

    static UIComponent* UI();
    static void SetUI(UIComponent* value);
    static CommonSDKComponent* CommonSDK();
    static void SetCommonSDK(CommonSDKComponent* value);
    static SceneComponent* Scene();
    static void SetScene(SceneComponent* value);

    // The channel components by channel number (PlatformMessage::PLATFORM_*,
    // the hundreds of their message ids); null for a number without one.
    static ChannelComponent* Channel(int channel);
    static void SetChannel(int channel, ChannelComponent* value);
    static VIVOSDKComponent* VIVOSDK() {
        return ChannelAs<VIVOSDKComponent>(PlatformMessage::PLATFORM_VIVO);
    }
    static OPPOSDKComponent* OPPOSDK() {
        return ChannelAs<OPPOSDKComponent>(PlatformMessage::PLATFORM_OPPO);
    }
    static HUAWEISDKComponent* HUAWEISDK() {
        return ChannelAs<HUAWEISDKComponent>(PlatformMessage::PLATFORM_HUAWEI);
    }
    static OhayooSDKComponent* OhayooSDK() {
        return ChannelAs<OhayooSDKComponent>(PlatformMessage::PLATFORM_Ohayoo);
    }
    static XiaoMiSDKComponent* XiaoMiSDK() {
        return ChannelAs<XiaoMiSDKComponent>(PlatformMessage::PLATFORM_XiaoMi);
    }
    static HONORSDKComponent* HONORSDK() {
        return ChannelAs<HONORSDKComponent>(PlatformMessage::PLATFORM_HONOR);
    }

private:
    template <class T>
    T* FindOnChild(const char* childName) const;
    // Each entry is set to the component of that channel's own class only.
    template <class T>
    static T* ChannelAs(int channel) {
        return static_cast<T*>(Channel(channel));
    }
};

}  // namespace KAV
