#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "platform/CommonSDKHelper.h"
#include "platform/HostActivity.h"

namespace KAV {

// The bridge to the platform layer: commands and the platform-info query go
// out through the host activity; answers come back through the receiver
// object it sets up.
class CommonSDKComponent : public engine::Component {
public:
    // The receiver object ("Receiver4Platform") carrying the helper; may be
    // authored, otherwise made at creation.
    engine::Ref<engine::SceneObject> m_PlatformObject;
    // The host activity; null when there is no platform side.
    HostActivity* m_GameHelperJavaClass = nullptr;
    engine::Ref<CommonSDKHelper> m_CommonSDKHelper;

    void OnCreate() override { Init(); }

    void Init();
    // A command for the platform layer; skipped at once without a platform side.
    void SendGameMessageToPlatform(int iMsgId, const std::optional<std::string>& strJson);
    // The platform info text; "" without a platform side.
    std::string GetPlatformInfo();

private:
    // The activity taken at creation, while its host still publishes it: a
    // host that has gone away leaves the bridge as if there were no platform side.
    HostActivity* Activity() const;
    void SetUpReceiver();
};

}  // namespace KAV
