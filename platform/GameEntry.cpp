/*
 * Keeps the registry through which platform code finds its components, and fills the platform
 * settings at start. InitCustomComponents finds the components on named child objects and stores
 * them in file-level references that the getters read. OnStart relies on that registry: it reads
 * the platform info through the bridge, starts the fetch of the remote switch document and shows
 * the entry screen without awaiting the fetch. The info comes first because it can set mChannel,
 * which later selects the member of the document that becomes mNetSwitch.
 */
#include "platform/GameEntry.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Json.h"
#include "platform/CommonSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/SceneComponent.h"
#include "platform/UIComponent.h"

namespace KAV {

using engine::Json;
using engine::Log;

namespace {

// Safe references: a registry entry reads null once its component is gone,
// so nothing ever calls into a destroyed one.
engine::Ref<UIComponent> ui;
// While this reads null, channel commands are dropped with a warning and the platform info is not
// asked for.
engine::Ref<CommonSDKComponent> commonSDK;
// By channel number; 0 (no channel) stays empty.
std::array<engine::Ref<ChannelComponent>, PlatformMessage::PLATFORM_HONOR + 1> channels;
engine::Ref<SceneComponent> scene;

// The platform info is a few short texts.
constexpr std::size_t kMaxInfoBytes = 16 * 1024;

// Stores the text member `key` in `out`; false when it is missing or not a text.
bool ReadText(const nlohmann::json& info, std::string_view key, std::string& out) {
    const nlohmann::json* m = Json::Member(info, key);
    if (!m || !m->is_string())
        return false;
    // Written only after both tests pass, so a failed read leaves the caller's default untouched.
    out = m->get_ref<const std::string&>();
    return true;
}

// With mChannel 3 both reads give 3 and the value is accepted; with the text "3" they give 0 and
// 1, so it is refused.
bool ReadInt(const nlohmann::json& info, std::string_view key, int& out) {
    // GetInt gives its fallback for anything but an integer within int's range.
    if (Json::GetInt(info, key, 0) != Json::GetInt(info, key, 1))
        return false;
    out = Json::GetInt(info, key, out);
    return true;
}

// The switch document's member for a channel number.
std::string_view SwitchKey(int channel) {
    switch (channel) {
        case PlatformMessage::PLATFORM_OPPO:
            return "oppo";
        case PlatformMessage::PLATFORM_VIVO:
            return "vivo";
        case PlatformMessage::PLATFORM_HONOR:
            return "honor";
        // The remaining channels share this member, and so does any number from the platform info
        // that is not a channel.
        default:
            return "hw";
    }
}

}  // namespace

template <class T>
T* GameEntry::FindOnChild(const char* childName) const {
    engine::SceneObject* child = nullptr;
    // The first child of that name decides: if it lacks the component, a later child with the same
    // name is not tried.
    for (engine::SceneObject* c : Object().Children())
        if (c->Name() == childName) {
            child = c;
            break;
        }
    T* component = child ? child->GetComponent<T>() : nullptr;
    if (!component)
        Log::Warning(std::string("GameEntry: no ") +
                     engine::TypeRegistry::Instance().NameOf(typeid(T)) + " on the child \"" +
                     childName + "\"; its registry entry stays empty");
    return component;
}

// Each lookup stands alone, so one missing child does not stop the others. A failed lookup stores
// null, which also replaces whatever the entry held before.
void GameEntry::InitCustomComponents() {
    SetUI(FindOnChild<UIComponent>("Canvas"));
    SetCommonSDK(FindOnChild<CommonSDKComponent>("CommonSDK"));
    SetChannel(PlatformMessage::PLATFORM_VIVO, FindOnChild<VIVOSDKComponent>("VIVOSDK"));
    SetChannel(PlatformMessage::PLATFORM_OPPO, FindOnChild<OPPOSDKComponent>("OPPOSDK"));
    SetChannel(PlatformMessage::PLATFORM_HUAWEI, FindOnChild<HUAWEISDKComponent>("HUAWEISDK"));
    SetChannel(PlatformMessage::PLATFORM_Ohayoo, FindOnChild<OhayooSDKComponent>("OhayooSDK"));
    SetChannel(PlatformMessage::PLATFORM_XiaoMi, FindOnChild<XiaoMiSDKComponent>("XiaoMiSDK"));
    SetChannel(PlatformMessage::PLATFORM_HONOR, FindOnChild<HONORSDKComponent>("HONORSDK"));
    SetScene(FindOnChild<SceneComponent>("SceneMgr"));
}

void GameEntry::OnStart() {
    GetPlatformInfoSave();
    // The task waits for the network, so the entry screen may show while mNetSwitch still has its
    // earlier value.
    StartTask(GetRequest());
    if (UIComponent* entryScreen = UI())
        entryScreen->OnShow();
    else
        Log::Warning("GameEntry: no entry screen (UI); skipped");
}

void GameEntry::GetPlatformInfoSave() {
    CommonSDKComponent* bridge = CommonSDK();
    if (!bridge) {
        Log::Error("GameEntry: no CommonSDK to ask for the platform info; the defaults stay");
        return;
    }
    const std::string text = bridge->GetPlatformInfo();
    // The size is tested before parsing so that the log can name it; the parser alone would report
    // only that there is no document.
    if (text.size() > kMaxInfoBytes) {
        Log::Error("the platform info is " + std::to_string(text.size()) +
                   " bytes, over its cap of " + std::to_string(kMaxInfoBytes) +
                   " bytes; the defaults stay");
        return;
    }
    const std::optional<nlohmann::json> info = Json::ParseOrNone(text, kMaxInfoBytes);
    if (!info || !info->is_object()) {
        Log::Error("the platform info is not a JSON object; the defaults stay");
        return;
    }
    // Each member is taken on its own merits. If mChannel and mQQ are unusable, the other two are
    // still stored and the log lists "mChannel", "mQQ".
    std::vector<std::string_view> missing;
    if (!ReadText(*info, "mServertype", PlatformMessage::mServertype))
        missing.push_back("mServertype");
    if (!ReadInt(*info, "mChannel", PlatformMessage::mChannel))
        missing.push_back("mChannel");
    if (!ReadText(*info, "mCompany", PlatformMessage::mCompany))
        missing.push_back("mCompany");
    if (!ReadText(*info, "mQQ", PlatformMessage::mQQ))
        missing.push_back("mQQ");
    if (missing.empty())
        return;
    std::string names;
    for (std::string_view key : missing)
        names += (names.empty() ? "\"" : ", \"") + std::string(key) + "\"";
    Log::Error("the platform info lacks " + names +
               " (or has another type); the defaults stay for those");
}

engine::Task GameEntry::GetRequest() {
    // Read once: the address is a setting fixed before the first scene.
    const std::string address = PlatformMessage::url;
    if (address.empty()) {
        Log::Warning("no remote switch document address is set; mNetSwitch stays as it is");
        co_return;
    }
    engine::HttpClient* http = GetEngine().Module<engine::HttpClient>();
    if (!http) {
        Log::Warning("no HTTP client is running; the remote switch document is not fetched");
        co_return;
    }
    // The task holds its own shared pointer, so the request and its result last through the wait
    // and the reading below.
    std::shared_ptr<engine::HttpRequest> request = http->Get(address);
    co_await engine::WaitFor(request);
    const engine::HttpResult& result = request->Result();
    // A failure to connect is the only one reported as such, as a warning:
    // it is the one line of that failure. Any answer that arrived, even with
    // an error status, is read as the document.
    if (result.kind == engine::HttpResult::Kind::ConnectionError)
        Log::Warning("Error While Sending: " + result.error);
    else
        ReadSwitchDocument(result.body, result.Ok() ? std::string() : result.error);
}

// A non-empty `failure` changes only the wording and level of the log, not whether the document is
// used. On the VIVO channel, a body of {"vivo": false} sets mNetSwitch to false even when it came
// with an error status.
void GameEntry::ReadSwitchDocument(const std::string& body, const std::string& failure) {
    const std::string from = failure.empty() ? std::string() : " (" + failure + ")";
    const std::optional<nlohmann::json> document = Json::ParseOrNone(body);
    if (!document || !document->is_object()) {
        Log::Warning("the remote switch document (" + std::to_string(body.size()) + " bytes) is " +
                     (document ? "not a JSON object" : "not JSON") + from +
                     "; mNetSwitch stays as it is");
        return;
    }
    // The channel is read here, after the answer has arrived, so it is the one the platform info
    // left in place.
    const std::string_view key = SwitchKey(PlatformMessage::mChannel);
    // The current value is the fallback, so a document without this member changes nothing,
    // although the line below still logs the value.
    PlatformMessage::mNetSwitch = Json::GetBool(*document, key, PlatformMessage::mNetSwitch);
    const std::string read = "remote switch document read: \"" + std::string(key) +
                             "\" gives mNetSwitch " +
                             (PlatformMessage::mNetSwitch ? "true" : "false");
    if (failure.empty())
        Log::Info(read);
    else
        Log::Warning(read + ", although it came with an error" + from);
}

UIComponent* GameEntry::UI() {
    return ui.Get();
}
void GameEntry::SetUI(UIComponent* value) {
    ui = value;
}
CommonSDKComponent* GameEntry::CommonSDK() {
    return commonSDK.Get();
}
void GameEntry::SetCommonSDK(CommonSDKComponent* value) {
    commonSDK = value;
}
ChannelComponent* GameEntry::Channel(int channel) {
    // An out-of-range number gives null just like an empty entry, so callers such as the message
    // dispatch need only one test.
    if (channel < 0 || channel >= static_cast<int>(channels.size()))
        return nullptr;
    return channels[static_cast<std::size_t>(channel)].Get();
}
void GameEntry::SetChannel(int channel, ChannelComponent* value) {
    // Only a component of the channel's own class, as the typed getters read it.
    if (channel <= PlatformMessage::PLATFORM_EDITOR ||
        channel >= static_cast<int>(channels.size()) ||
        (value && value->Table().channel != channel)) {
        // A refused call leaves the old entry in place. Null is accepted for a valid channel
        // number, which lets a failed child lookup empty the entry.
        Log::Error("GameEntry: no channel " + std::to_string(channel) + " for that component");
        return;
    }
    channels[static_cast<std::size_t>(channel)] = value;
}
SceneComponent* GameEntry::Scene() {
    return scene.Get();
}
void GameEntry::SetScene(SceneComponent* value) {
    scene = value;
}

// No fields are registered, because the components are found by child name rather than assigned in
// data.
KAV_REGISTER(GameEntry, "GameEntry");

}  // namespace KAV
