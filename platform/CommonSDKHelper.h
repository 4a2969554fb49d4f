#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"

namespace KAV {

// The receiver of the platform layer's messages, on the hidden object
// "Receiver4Platform". A delivered text is parsed and queued; once per frame
// the queue is handed out to the channel components by the message id's
// range, so every channel callback runs inside this component's every-frame
// step and never inside a delivery.
class CommonSDKHelper : public engine::Component {
public:
    // The name the platform layer delivers to.
    static constexpr const char* kReceiverName = "Receiver4Platform";
    // Answers are a few dozen bytes; anything this long is not one.
    static constexpr std::size_t kMaxMessageBytes = 16 * 1024;

    // Delivery (the bindable operation the platform layer calls): the text
    // is checked and queued; nothing else happens now. A text that is not a
    // JSON object with an integer "iMsgId" (and, when it carries one, an
    // integer "iPararm1"), or is too long, is dropped with a warning.
    void OnMessageFromPlatform2Game(const std::string& strJson);

    void OnUpdate() override;

    std::size_t QueuedCount() const { return msgQueue.size(); }

private:
    void Dispatch(const nlohmann::json& msg);

    // Parsed messages in arrival order.
    std::deque<nlohmann::json> msgQueue;
};

}  // namespace KAV
