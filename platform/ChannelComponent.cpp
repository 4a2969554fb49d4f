/*
 * Runs both directions of one channel from its table: requests go out as numbered messages, and
 * answers are matched by event id to a callback slot. Request fills the slot that HandlerCallBack
 * reads later. The slot is not emptied by an answer, so a repeated answer calls the same callback
 * again.
 */
#include "platform/ChannelComponent.h"

#include <utility>

#include "engine/core/Log.h"
#include "platform/ChannelMessages.h"

namespace KAV {

using engine::Log;

// On channel 3, event 20 is sent as 320; event 120 would become 420, which is event 20 of channel
// 4.
void ChannelComponent::Common(int eventid) {
    const std::string prefix(table_->prefix);
    Log::Info(prefix + " " + prefix + "Common =>" + std::to_string(eventid));
    // Outside its hundred the id would be another channel's command.
    if (!ChannelMessages::IsEventId(eventid)) {
        Log::Error(prefix + "Common: event id " + std::to_string(eventid) +
                   " is not 1 to 99; nothing is sent");
        return;
    }
    ChannelMessages::Send(GetMessageId(eventid), std::nullopt);
}

void ChannelComponent::Request(int eventId, std::string_view what,
                               const std::optional<std::string>& text, ResultCallback& slot,
                               ResultCallback callback) {
    Log::Info(std::string(table_->prefix) + " " + std::string(what) + " =>" +
              ChannelMessages::Shown(text));
    // Stored before sending, so the slot is replaced even when no bridge takes the command.
    slot = std::move(callback);
    ChannelMessages::Send(GetMessageId(eventId), text);
}

void ChannelComponent::HandlerCallBack(int eventId, const nlohmann::json& msg) {
    for (const ChannelAnswer& answer : table_->answers)
        if (answer.eventId == eventId) {
            ChannelMessages::Answer(this->*answer.slot, table_->prefix, eventId, msg);
            return;
        }
    Log::Error("PlatformMessage." + std::string(table_->constant) +
               " No EventId:" + std::to_string(eventId));
}

void ChannelComponent::Answered(const ResultCallback& slot, int code) {
    ChannelMessages::Call(slot, code);
}

}  // namespace KAV
