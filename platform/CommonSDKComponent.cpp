/*
 * Connects the game and the host activity in both directions. Init sets up the receiver object
 * first and then takes the current activity; each outgoing call checks through Activity() that
 * this pointer is still the published one. Exceptions from the platform side end here in a log
 * line, so callers see a skipped command or an empty text.
 */
#include "platform/CommonSDKComponent.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Registration.h"

namespace KAV {

using engine::Log;

void CommonSDKComponent::Init() {
    SetUpReceiver();
    m_GameHelperJavaClass = HostActivity::currentActivity();
    Log::Info("Platform Init com.qarnu.minigame.MessageMaster");
}

void CommonSDKComponent::SetUpReceiver() {
    // An authored object is kept as it is; only one made here gets hidden.
    if (!m_PlatformObject) {
        // Hidden: it survives every scene switch and no search by name, tag
        // or type finds it; only the platform layer's delivery does.
        engine::SceneObject* receiver = GetEngine().CreateObject(CommonSDKHelper::kReceiverName);
        receiver->SetHidden(true);
        m_PlatformObject = receiver;
    } else if (m_PlatformObject->Name() != CommonSDKHelper::kReceiverName) {
        Log::Warning("m_PlatformObject is named \"" + m_PlatformObject->Name() +
                     "\"; the platform layer delivers to \"" + CommonSDKHelper::kReceiverName +
                     "\" only");
    }
    // An existing helper is reused, so running Init again does not add a second one with its own
    // queue.
    CommonSDKHelper* helper = m_PlatformObject->GetComponent<CommonSDKHelper>();
    if (!helper)
        helper = m_PlatformObject->AddComponent<CommonSDKHelper>();
    m_CommonSDKHelper = helper;
}

HostActivity* CommonSDKComponent::Activity() const {
    // The stored pointer is only compared, not followed, because its activity may be gone. A
    // different current activity is not adopted until Init runs again.
    return m_GameHelperJavaClass && m_GameHelperJavaClass == HostActivity::currentActivity()
               ? m_GameHelperJavaClass
               : nullptr;
}

void CommonSDKComponent::SendGameMessageToPlatform(int iMsgId,
                                                   const std::optional<std::string>& strJson) {
    HostActivity* activity = Activity();
    if (!activity)
        return;
    // Logged before the call, so the id is on record even if the platform side throws.
    Log::Info("SendGameMessageToPlatform iMsgId:" + std::to_string(iMsgId));
    // The platform side is not the game's code: whatever goes wrong there
    // stops at the bridge.
    try {
        activity->SendGameMessageToPlatform(iMsgId, strJson);
    } catch (const std::exception& e) {
        Log::Error("SendGameMessageToPlatform " + std::to_string(iMsgId) + " failed: " + e.what());
    } catch (...) {
        Log::Error("SendGameMessageToPlatform " + std::to_string(iMsgId) + " failed");
    }
}

// A missing activity and a failed query return the same empty text; only the log tells them apart.
std::string CommonSDKComponent::GetPlatformInfo() {
    HostActivity* activity = Activity();
    if (!activity) {
        Log::Info("不存在安卓对象");
        return "";
    }
    try {
        return activity->getInfo();
    } catch (const std::exception& e) {
        Log::Error(std::string("getInfo failed: ") + e.what());
    } catch (...) {
        Log::Error("getInfo failed");
    }
    return "";
}

KAV_REGISTER(CommonSDKComponent, "CommonSDKComponent",
             .Field("m_PlatformObject", &CommonSDKComponent::m_PlatformObject));

}  // namespace KAV
