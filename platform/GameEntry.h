#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace KAV {

class UIComponent;
class CommonSDKComponent;
class VIVOSDKComponent;
class OPPOSDKComponent;
class HUAWEISDKComponent;
class OhayooSDKComponent;
class XiaoMiSDKComponent;
class HONORSDKComponent;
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

    static UIComponent* UI();
    static void SetUI(UIComponent* value);
    static CommonSDKComponent* CommonSDK();
    static void SetCommonSDK(CommonSDKComponent* value);
    static VIVOSDKComponent* VIVOSDK();
    static void SetVIVOSDK(VIVOSDKComponent* value);
    static OPPOSDKComponent* OPPOSDK();
    static void SetOPPOSDK(OPPOSDKComponent* value);
    static HUAWEISDKComponent* HUAWEISDK();
    static void SetHUAWEISDK(HUAWEISDKComponent* value);
    static OhayooSDKComponent* OhayooSDK();
    static void SetOhayooSDK(OhayooSDKComponent* value);
    static XiaoMiSDKComponent* XiaoMiSDK();
    static void SetXiaoMiSDK(XiaoMiSDKComponent* value);
    static HONORSDKComponent* HONORSDK();
    static void SetHONORSDK(HONORSDKComponent* value);
    static SceneComponent* Scene();
    static void SetScene(SceneComponent* value);

private:
    template <class T>
    T* FindOnChild(const char* childName) const;
    static void ReadSwitchDocument(const std::string& body);
};

}  // namespace KAV
