/*
 * Takes numeric commands from the game, splits each into a channel and an event, and then shows an
 * ad, queues a timed answer or only logs it. RunPhase settles the end of a video and the queued
 * answers against the engine's real-time clock. Timed and scripted answers alike leave through
 * Deliver as one JSON message. Banner and native ads never enter the queue; they stay in their
 * optionals until closed, replaced or cleared by a failed load.
 */
#include "host/DesktopPlatform.h"

#include <algorithm>
#include <charconv>

#include "ad_frame/ADMgr.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/MessageDelivery.h"
#include "engine/net/Json.h"
#include "platform/CommonSDKHelper.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/PlatformMessage.h"

namespace KAV::Host {

using engine::Log;

namespace {

constexpr int kPrivacyPage = -2;
constexpr int kRewardedVideo = HUAWEISDKComponent::EVENT_ADVIDEO;  // 5 on every channel
constexpr int kClosedEarly = 0;
constexpr int kBannerEvent = HUAWEISDKComponent::EVENT_ADBANNER;  // 3 on every channel
constexpr int kNativeEvent = HUAWEISDKComponent::EVENT_ADINSERT;  // 4, the native of most channels
constexpr int kVivoNativeEvent = 10;                              // VIVO's EVENT_ADMODELVIEW
// The one settings code that puts a banner or native ad on show.
constexpr int kLoaded = 1;

// Accepts only a whole decimal number that fits an int: "12x" fails because parsing stops before
// the end, and an overflow sets the error. After trailing text, out may already hold the leading
// number, so callers must go by the result.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return !text.empty() && error == std::errc() && stop == end;
}

}  // namespace

DesktopPlatform::DesktopPlatform(engine::Engine& engine, engine::MessageDelivery& delivery,
                                 const HostSettings& settings)
    : engine_(engine), delivery_(delivery), settings_(settings) {
    engine_.AddService(engine::FramePhase::PlatformMessages, this);
    HostActivity::Publish(this);
}

// Undoes the constructor's two registrations in reverse order.
DesktopPlatform::~DesktopPlatform() {
    HostActivity::Withdraw(this);
    engine_.RemoveService(engine::FramePhase::PlatformMessages, this);
}

// Banner and native events are not listed because SendGameMessageToPlatform handles them before
// asking here. A channel without a case gets no answers at all.
bool DesktopPlatform::Answers(int channel, int eventId) {
    switch (channel) {
        case PlatformMessage::PLATFORM_OPPO:
        case PlatformMessage::PLATFORM_VIVO:
            return eventId == 1 || eventId == 2 || eventId == 5 || eventId == 8;
        case PlatformMessage::PLATFORM_HUAWEI:
        case PlatformMessage::PLATFORM_HONOR:
            return eventId == 1 || eventId == 2 || eventId == 5 || eventId == 7 || eventId == 8;
        case PlatformMessage::PLATFORM_Ohayoo:
        case PlatformMessage::PLATFORM_XiaoMi:
            return eventId == 1 || eventId == 2 || eventId == 5 || eventId == 7;
        default:
            return false;
    }
}

void DesktopPlatform::SendGameMessageToPlatform(int iMsgId,
                                                const std::optional<std::string>& /*strJson*/) {
    // Recorded before any check, so expect-sent also finds commands that are refused or have no
    // answer.
    sent_.push_back(iMsgId);
    if (iMsgId == kPrivacyPage) {
        Log::Info("desktop platform: the privacy-policy page is opened (message -2)");
        return;
    }
    // The last two digits are the event and the rest is the channel: 1205 is channel 12, event 5.
    // The privacy page has to be handled above, since its negative id would be refused below.
    const int channel = iMsgId / 100;
    const int eventId = iMsgId % 100;
    if (iMsgId <= 0 || eventId == 0) {
        Log::Warning("desktop platform: " + std::to_string(iMsgId) +
                     " is no channel command; not answered");
        return;
    }
    // A mismatch only warns. The command is still handled by the channel in its own id, not by the
    // one in the settings.
    if (channel != settings_.channel)
        Log::Warning("desktop platform: command " + std::to_string(iMsgId) + " is for channel " +
                     std::to_string(channel) + " but this run is channel " +
                     std::to_string(settings_.channel));
    if (IsBanner(eventId)) {
        ShowBanner(iMsgId, eventId);
        return;
    }
    if (IsNative(channel, eventId)) {
        ShowNative(iMsgId, eventId);
        return;
    }
    if (!Answers(channel, eventId)) {
        Log::Info("desktop platform: command " + std::to_string(iMsgId) +
                  " done; it has no answer");
        return;
    }
    // A video queues its answer only when it ends; the other events start waiting now.
    if (eventId == kRewardedVideo)
        StartVideo(iMsgId);
    else
        Queue(iMsgId, settings_.AnswerCode(eventId), settings_.answerLatency);
}

std::string DesktopPlatform::getInfo() {
    engine::JsonRecord info;
    info["mServertype"] = settings_.serverType;
    info["mChannel"] = settings_.channel;
    info["mCompany"] = settings_.company;
    info["mQQ"] = settings_.contact;
    return engine::Json::Dump(info);
}

// Clears the video directly instead of through EndVideo, which would queue a second answer for the
// same id. Answers already waiting in pending_ are left there and still go out.
void DesktopPlatform::DeliverAnswer(int iMsgId, int code) {
    if (video_ && video_->iMsgId == iMsgId)
        video_.reset();
    Deliver(iMsgId, code);
}

bool DesktopPlatform::WasSent(int iMsgId) const {
    return std::find(sent_.begin(), sent_.end(), iMsgId) != sent_.end();
}

std::string DesktopPlatform::PlatformAnswerCommand(const ScriptCommand& command) {
    int iMsgId = 0;
    int code = 0;
    if (command.args.size() != 2)
        return "expected \"platform-answer ID CODE\"";
    if (!ParseInt(command.args[0], iMsgId))
        return "bad message id \"" + command.args[0] + "\"";
    if (!ParseInt(command.args[1], code))
        return "bad result code \"" + command.args[1] + "\"";
    DeliverAnswer(iMsgId, code);
    return "";
}

std::string DesktopPlatform::ExpectSentCommand(const ScriptCommand& command) const {
    int iMsgId = 0;
    if (command.args.size() != 1)
        return "expected \"expect-sent ID\"";
    if (!ParseInt(command.args[0], iMsgId))
        return "bad message id \"" + command.args[0] + "\"";
    if (WasSent(iMsgId))
        return "";
    std::string sent;
    for (const int id : sent_)
        sent += (sent.empty() ? "" : " ") + std::to_string(id);
    return "no command " + command.args[0] +
           " has been sent (sent: " + (sent.empty() ? "none" : sent) + ")";
}

double DesktopPlatform::VideoProgress() const {
    if (!video_)
        return 0.0;
    // A length of zero or less counts as fully played, which also avoids a division by zero.
    // Otherwise a 30 second video started at 10 gives 0.5 at time 25.
    if (video_->length <= 0.0)
        return 1.0;
    return std::clamp((Now() - video_->startedAt) / video_->length, 0.0, 1.0);
}

void DesktopPlatform::CloseVideo() {
    if (video_)
        EndVideo(false);
}

void DesktopPlatform::RunPhase(engine::FramePhase phase, engine::Engine& /*engine*/) {
    if (phase != engine::FramePhase::PlatformMessages)
        return;
    // Checked before the queue, so that with no latency the answer of a video ending now goes out
    // in this same pass.
    if (video_ && Now() >= video_->startedAt + video_->length)
        EndVideo(true);
    std::size_t due = 0;
    // Stopping at the first answer not yet due relies on pending_ being in due order. Queue only
    // appends, so a latency that differed between answers would break this.
    while (due < pending_.size() && pending_[due].due <= Now())
        ++due;
    // Walks by index and erases afterwards, so an answer queued during a delivery would land
    // behind the first due entries and be kept for a later pass.
    for (std::size_t i = 0; i < due; ++i)
        Deliver(pending_[i].iMsgId, pending_[i].code);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(due));
}

double DesktopPlatform::Now() const {
    return engine_.Clock().realTime;
}

void DesktopPlatform::Queue(int iMsgId, int code, double delay) {
    pending_.push_back({iMsgId, code, Now() + delay});
}

void DesktopPlatform::StartVideo(int iMsgId) {
    // One overlay at a time: a new video replaces the one on show, which
    // counts as closed early.
    if (video_)
        EndVideo(false);
    video_ = Video{iMsgId, Now(), settings_.videoSeconds};
    Log::Info("desktop platform: rewarded video " + std::to_string(iMsgId) + " on show");
}

// Needs a video on show, which every caller checks first. The id is copied out because reset()
// destroys the record, and the latency counts from the video's end, not from its command.
void DesktopPlatform::EndVideo(bool watchedToEnd) {
    const int iMsgId = video_->iMsgId;
    video_.reset();
    Log::Info("desktop platform: rewarded video " + std::to_string(iMsgId) +
              (watchedToEnd ? " watched to its end" : " closed early"));
    Queue(iMsgId, watchedToEnd ? settings_.AnswerCode(kRewardedVideo) : kClosedEarly,
          settings_.answerLatency);
}

bool DesktopPlatform::IsBanner(int eventId) {
    return eventId == kBannerEvent;
}

// The two numbers do not overlap: event 4 on VIVO is no native ad, nor is event 10 elsewhere.
bool DesktopPlatform::IsNative(int channel, int eventId) {
    return eventId == (channel == PlatformMessage::PLATFORM_VIVO ? kVivoNativeEvent : kNativeEvent);
}

void DesktopPlatform::ShowBanner(int iMsgId, int eventId) {
    const int code = settings_.AnswerCode(eventId);
    // A failed load also takes down a banner that an earlier command put on show; a successful one
    // replaces it.
    if (code != kLoaded) {
        banner_.reset();
        Log::Info("desktop platform: banner " + std::to_string(iMsgId) + " not shown (code " +
                  std::to_string(code) + ")");
        return;
    }
    banner_ = Banner{iMsgId};
    Log::Info("desktop platform: banner " + std::to_string(iMsgId) + " on show");
}

void DesktopPlatform::ShowNative(int iMsgId, int eventId) {
    const int code = settings_.AnswerCode(eventId);
    if (code != kLoaded) {
        native_.reset();
        Log::Info("desktop platform: native " + std::to_string(iMsgId) + " not shown (code " +
                  std::to_string(code) + ")");
        return;
    }
    // The kind is copied into the record, so a later request of another kind does not relabel the
    // card already on show.
    native_ = Native{iMsgId, ADFrame::ADMgr::LastNativeType()};
    Log::Info("desktop platform: native " + std::to_string(iMsgId) + " (" +
              std::string(ADFrame::ToString(native_->kind)) + ") on show");
}

// Does nothing without a card, and queues no answer when it closes one. The log line comes first
// because it reads the id that reset() discards.
void DesktopPlatform::CloseNative() {
    if (!native_)
        return;
    Log::Info("desktop platform: native " + std::to_string(native_->iMsgId) + " closed");
    native_.reset();
}

void DesktopPlatform::CloseBanner() {
    if (!banner_)
        return;
    Log::Info("desktop platform: banner " + std::to_string(banner_->iMsgId) + " closed");
    banner_.reset();
}

std::string DesktopPlatform::ExpectBannerCommand(const ScriptCommand& command) const {
    if (!command.args.empty())
        return "expected \"expect-banner\"";
    return banner_ ? "" : "no banner is on show";
}

std::string DesktopPlatform::ExpectNativeCommand(const ScriptCommand& command) const {
    if (command.args.size() > 1)
        return "expected \"expect-native [Other|Pause|Result]\"";
    if (!native_)
        return "no native ad is on show";
    const std::string shown(ADFrame::ToString(native_->kind));
    // Without an argument any kind passes. With one, the text must match the kind's name exactly,
    // including its case.
    if (!command.args.empty() && command.args[0] != shown)
        return "the native ad on show is " + shown + ", not " + command.args[0];
    return "";
}

std::string DesktopPlatform::CloseNativeCommand(const ScriptCommand& command) {
    if (!command.args.empty())
        return "expected \"close-native\"";
    // CloseNative ignores a missing card silently, so the check is made here to let the script
    // fail; CloseBannerCommand does the same for banners.
    if (!native_)
        return "no native ad is on show to close";
    CloseNative();
    return "";
}

std::string DesktopPlatform::CloseBannerCommand(const ScriptCommand& command) {
    if (!command.args.empty())
        return "expected \"close-banner\"";
    if (!banner_)
        return "no banner is on show to close";
    CloseBanner();
    return "";
}

// Sends at once, without looking at the queue or the settings. The key iPararm1 is part of the
// message format, so its spelling must stay.
void DesktopPlatform::Deliver(int iMsgId, int code) {
    engine::JsonRecord answer;
    answer["iMsgId"] = iMsgId;
    answer["iPararm1"] = code;
    delivery_.Send(CommonSDKHelper::kReceiverName, "OnMessageFromPlatform2Game",
                   engine::Json::Dump(answer));
}

}  // namespace KAV::Host
