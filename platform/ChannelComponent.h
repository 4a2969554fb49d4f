#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/Callbacks.h"
#include "engine/core/Component.h"

namespace KAV {

class ChannelComponent;

// An event the platform layer answers on a channel, and the callback slot
// its answer goes to.
struct ChannelAnswer {
    int eventId;
    ResultCallback ChannelComponent::*slot;
};

// What tells one channel from another: its number (its message ids are
// 100 x number + event id), the word its log lines begin with, its constant's
// name in the line for an unhandled event, and the events it answers.
struct ChannelTable {
    int channel;
    std::string_view prefix;    // "HUAWEI"
    std::string_view constant;  // "PLATFORM_HUAWEI"
    std::span<const ChannelAnswer> answers;
};

// One channel component: turns the game's requests into commands for the
// platform layer, and the platform's answers into calls of the callback
// stored with the latest request of that kind. The six channels are this
// class with their own table; their named operations (VIVOADInit,
// HUAWEILoginCallback, ...) are the forwarders the macros below declare, and
// the message dispatch finds them by channel number (GameEntry::Channel).
class ChannelComponent : public engine::Component {
public:
    static constexpr int EVENT_INITAD = 1;
    static constexpr int EVENT_INITGAMECENTER = 2;
    static constexpr int EVENT_ADBANNER = 3;
    static constexpr int EVENT_ADINSERT = 4;
    static constexpr int EVENT_ADVIDEO = 5;
    static constexpr int EVENT_ADKAIPING = 6;  // splash ad

    // The callback of the latest request of each kind; empty until one is
    // made. Only the channels with a login use HWLoginCallback.
    ResultCallback ADInitCallback;
    ResultCallback GameCenterCallback;
    ResultCallback ADVideoCallback;
    ResultCallback ADInsterVideoCallback;
    ResultCallback HWLoginCallback;

    const ChannelTable& Table() const { return *table_; }
    int GetMessageId(int id) const { return 100 * table_->channel + id; }

    // The bridge's dispatch: an answer for an event of the table calls its
    // stored callback with the result code; any other event is reported.
    void HandlerCallBack(int eventId, const nlohmann::json& msg);

protected:
    explicit ChannelComponent(const ChannelTable& table) : table_(&table) {}

    // Sends the bare event `eventid` (1 to 99), logged as "<prefix>Common".
    void Common(int eventid);
    // Writes "<prefix> <what> =><text>", stores `callback` in `slot` and sends
    // the event with the text as the command's JSON text.
    void Request(int eventId, std::string_view what, const std::optional<std::string>& text,
                 ResultCallback& slot, ResultCallback callback);
    // The same effect as an answer with `code`.
    static void Answered(const ResultCallback& slot, int code);

private:
    const ChannelTable* table_;
};

// What the platform answers on a channel with an interstitial video and no
// login (events 1, 2, 5, 8), with a login and no interstitial video (1, 2, 5,
// 7), and with both (1, 2, 5, 7, 8).
inline constexpr ChannelAnswer kAnswersWithInsterVideo[] = {
    {1, &ChannelComponent::ADInitCallback},
    {2, &ChannelComponent::GameCenterCallback},
    {5, &ChannelComponent::ADVideoCallback},
    {8, &ChannelComponent::ADInsterVideoCallback}};
inline constexpr ChannelAnswer kAnswersWithLogin[] = {{1, &ChannelComponent::ADInitCallback},
                                                      {2, &ChannelComponent::GameCenterCallback},
                                                      {5, &ChannelComponent::ADVideoCallback},
                                                      {7, &ChannelComponent::HWLoginCallback}};
inline constexpr ChannelAnswer kAnswersWithBoth[] = {{1, &ChannelComponent::ADInitCallback},
                                                     {2, &ChannelComponent::GameCenterCallback},
                                                     {5, &ChannelComponent::ADVideoCallback},
                                                     {7, &ChannelComponent::HWLoginCallback},
                                                     {8, &ChannelComponent::ADInsterVideoCallback}};

}  // namespace KAV

// A channel's class is declared by one of these: its constructor and its
// named operations, all forwarding to the base. `T` is the class, `P` the
// word its operations begin with. Every channel has
//   P##Common(eventid), P##ADInit, P##GameCenterInit, P##ADVideoPlay and the
//   answers P##ADInitCallback, P##GameCenterCallback, P##ADVideoCallback,
//   P##ADInsterVideoCallback;
// ..._WITH_INSTER_VIDEO adds P##ADInsterVideoPlay (EVENT_ADINSERTVIDEO, 8);
// ..._WITH_LOGIN adds the login request LOGIN and its answer LOGIN_CALLBACK
// (EVENT_OYLOGIN, 7); ..._WITH_BOTH adds both (the login as EVENT_HWLOGIN).
#define KAV_CHANNEL_WITH_INSTER_VIDEO(T, P)       \
public:                                           \
    static constexpr int EVENT_ADINSERTVIDEO = 8; \
    T();                                          \
    KAV_CHANNEL_OPERATIONS_(P)                    \
    KAV_CHANNEL_INSTER_VIDEO_(P)

#define KAV_CHANNEL_WITH_LOGIN(T, P, LOGIN, LOGIN_CALLBACK) \
public:                                                     \
    static constexpr int EVENT_OYLOGIN = 7;                 \
    T();                                                    \
    KAV_CHANNEL_OPERATIONS_(P)                              \
    KAV_CHANNEL_LOGIN_(LOGIN, LOGIN_CALLBACK)

#define KAV_CHANNEL_WITH_BOTH(T, P, LOGIN, LOGIN_CALLBACK)           \
public:                                                              \
    static constexpr int EVENT_HWLOGIN = 7, EVENT_ADINSERTVIDEO = 8; \
    T();                                                             \
    KAV_CHANNEL_OPERATIONS_(P)                                       \
    KAV_CHANNEL_LOGIN_(LOGIN, LOGIN_CALLBACK)                        \
    KAV_CHANNEL_INSTER_VIDEO_(P)

// A channel's table, constructor and registration for data files, in its
// .cpp: `ANSWERS` is one of the answer lists above, `...` the operations it
// registers beyond the ones every channel has (its login answer).
#define KAV_CHANNEL_DEFINITION(T, P, ANSWERS, ...)                                        \
    namespace {                                                                           \
    constexpr ChannelTable k##P##Table{PlatformMessage::PLATFORM_##P, #P, "PLATFORM_" #P, \
                                       ANSWERS};                                          \
    }                                                                                     \
    T::T() : ChannelComponent(k##P##Table) {}                                             \
    KAV_REGISTER(T, #T, KAV_CHANNEL_REGISTRATION_(T, P) __VA_ARGS__);

// The pieces the macros above are made of.
#define KAV_CHANNEL_REGISTRATION_(T, P)                                \
    .Operation(#P "Common", &T::P##Common)                             \
        .Operation(#P "ADInitCallback", &T::P##ADInitCallback)         \
        .Operation(#P "GameCenterCallback", &T::P##GameCenterCallback) \
        .Operation(#P "ADVideoCallback", &T::P##ADVideoCallback)       \
        .Operation(#P "ADInsterVideoCallback", &T::P##ADInsterVideoCallback)

#define KAV_CHANNEL_OPERATIONS_(P)                                                           \
    void P##Common(int eventid) {                                                            \
        Common(eventid);                                                                     \
    }                                                                                        \
    void P##ADInit(const std::optional<std::string>& strJson, ResultCallback callback) {     \
        Request(EVENT_INITAD, "AD init", strJson, ADInitCallback, std::move(callback));      \
    }                                                                                        \
    void P##GameCenterInit(const std::optional<std::string>& str, ResultCallback callback) { \
        Request(EVENT_INITGAMECENTER, "GameCenter Init", str, GameCenterCallback,            \
                std::move(callback));                                                        \
    }                                                                                        \
    void P##ADVideoPlay(const std::optional<std::string>& str, ResultCallback callback) {    \
        Request(EVENT_ADVIDEO, "video play ", str, ADVideoCallback, std::move(callback));    \
    }                                                                                        \
    void P##ADInitCallback(int code) {                                                       \
        Answered(ADInitCallback, code);                                                      \
    }                                                                                        \
    void P##GameCenterCallback(int code) {                                                   \
        Answered(GameCenterCallback, code);                                                  \
    }                                                                                        \
    void P##ADVideoCallback(int code) {                                                      \
        Answered(ADVideoCallback, code);                                                     \
    }                                                                                        \
    void P##ADInsterVideoCallback(int code) {                                                \
        Answered(ADInsterVideoCallback, code);                                               \
    }

#define KAV_CHANNEL_INSTER_VIDEO_(P)                                                            \
    void P##ADInsterVideoPlay(const std::optional<std::string>& str, ResultCallback callback) { \
        Request(8, "inster video play ", str, ADInsterVideoCallback, std::move(callback));      \
    }

#define KAV_CHANNEL_LOGIN_(LOGIN, LOGIN_CALLBACK)                                    \
    void LOGIN(const std::optional<std::string>& strJson, ResultCallback callback) { \
        Request(7, "Login", strJson, HWLoginCallback, std::move(callback));          \
    }                                                                                \
    void LOGIN_CALLBACK(int code) {                                                  \
        Answered(HWLoginCallback, code);                                             \
    }
