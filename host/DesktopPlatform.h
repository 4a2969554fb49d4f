#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ad_frame/NativeType.h"
#include "engine/core/FrameService.h"
#include "host/HostSettings.h"
#include "host/ScriptCommand.h"
#include "platform/HostActivity.h"

namespace engine {
class Engine;
class MessageDelivery;
}  // namespace engine

namespace KAV::Host {

// The desktop stand-in for the phone's platform layer: the host activity the
// game's bridge talks to, and the channel SDKs behind it.
//
// getInfo answers the channel, server type, company and contact of the
// settings. A command is answered, after the settings' latency in real time,
// with {"iMsgId": the same id, "iPararm1": the settings' code for its event}
// delivered to "Receiver4Platform" - but only for the events its channel
// handles. A rewarded video (event 5) plays in an overlay instead: watched to
// its end it is answered with the event's code, closed early with 0. Without
// a player nobody closes it, so it is watched to the end. A banner (event 3)
// and a native ad (event 4; 10 on VIVO) have no answer: the window shows
// them when the settings' code for the event is 1, and a failed load (any
// other code) shows none. Message -2 (the privacy page) is logged.
//
// Publishes itself as the host activity and plugs into the frame's
// platform-message phase; it must go before the engine and the delivery.
class DesktopPlatform : public HostActivity, public engine::FrameService {
public:
    DesktopPlatform(engine::Engine& engine, engine::MessageDelivery& delivery,
                    const HostSettings& settings);
    ~DesktopPlatform() override;
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    void SendGameMessageToPlatform(int iMsgId, const std::optional<std::string>& strJson) override;
    std::string getInfo() override;

    // The script driver's "platform-answer ID CODE": the answer goes out now
    // (it arrives in the next platform-message phase). An answer for the
    // video on show closes it.
    void DeliverAnswer(int iMsgId, int code);
    // The script driver's "expect-sent ID": a command with that id has been sent.
    bool WasSent(int iMsgId) const;
    // Every command id sent so far, in order.
    const std::vector<int>& SentIds() const { return sent_; }
    // The two script commands as ScriptDriver extensions: "" on success,
    // otherwise the failure text.
    //   platform-answer ID CODE   DeliverAnswer(ID, CODE)
    //   expect-sent ID            fails unless WasSent(ID)
    std::string PlatformAnswerCommand(const ScriptCommand& command);
    std::string ExpectSentCommand(const ScriptCommand& command) const;

    // Answers waiting for their time.
    std::size_t PendingAnswerCount() const { return pending_.size(); }

    // The rewarded-video overlay: what a window draws, and its close button.
    struct Video {
        int iMsgId = 0;
        double startedAt = 0.0;  // real time
        double length = 0.0;     // seconds
    };
    const std::optional<Video>& VideoOnShow() const { return video_; }
    // 0 to 1: how much of the video on show has played; 0 when none is on show.
    double VideoProgress() const;
    // The player closes the video before its end: answered with 0.
    void CloseVideo();

    // Whether a channel's SDK answers an event: the events its channel
    // component handles.
    static bool Answers(int channel, int eventId);

    // The banner along the bottom and the native card the window shows. The
    // card names the placement the game asked for last (the command does
    // not carry it) and stays until the player closes it.
    struct Banner {
        int iMsgId = 0;
    };
    struct Native {
        int iMsgId = 0;
        ADFrame::NativeType kind = ADFrame::NativeType::Other;
    };
    const std::optional<Banner>& BannerOnShow() const { return banner_; }
    const std::optional<Native>& NativeOnShow() const { return native_; }
    void CloseNative();
    // The player closes the banner; the next banner command shows one again.
    void CloseBanner();
    static bool IsBanner(int eventId);
    static bool IsNative(int channel, int eventId);
    // Script commands as ScriptDriver extensions: "" on success, otherwise
    // the failure text.
    //   expect-banner           fails unless a banner is on show
    //   expect-native [KIND]    fails unless a native card (of KIND: Other,
    //                           Pause, Result) is on show
    //   close-native            the player closes the native card
    //   close-banner            the player closes the banner
    std::string ExpectBannerCommand(const ScriptCommand& command) const;
    std::string ExpectNativeCommand(const ScriptCommand& command) const;
    std::string CloseNativeCommand(const ScriptCommand& command);
    std::string CloseBannerCommand(const ScriptCommand& command);

    void RunPhase(engine::FramePhase phase, engine::Engine& engine) override;

private:
    struct Answer {
        int iMsgId;
        int code;
        double due;  // real time
    };

    double Now() const;
    void Queue(int iMsgId, int code, double delay);
    void StartVideo(int iMsgId);
    // Answers the video on show: the event's code when watched to its end, 0 when closed early.
    void EndVideo(bool watchedToEnd);
    void Deliver(int iMsgId, int code);
    void ShowBanner(int iMsgId, int eventId);
    void ShowNative(int iMsgId, int eventId);

    engine::Engine& engine_;
    engine::MessageDelivery& delivery_;
    HostSettings settings_;
    // In the order they fall due: every answer waits the same latency.
    std::vector<Answer> pending_;
    std::vector<int> sent_;
    std::optional<Video> video_;
    std::optional<Banner> banner_;
    std::optional<Native> native_;
};

}  // namespace KAV::Host
