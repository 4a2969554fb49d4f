#pragma once

#include <optional>
#include <string>

namespace KAV {

// The host activity of the platform layer as the bridge sees it: the two
// methods the game calls across. On a phone this is the Java activity; on
// the desktop the host's stand-in. The host publishes its activity before
// the first scene starts and withdraws it before it goes away; no published
// activity is the case "there is no platform side".
class HostActivity {
public:
    virtual ~HostActivity() = default;

    // A command: a message id and a JSON text, or none. No direct answer;
    // answers come back as messages to the receiver object.
    virtual void SendGameMessageToPlatform(int iMsgId,
                                           const std::optional<std::string>& strJson) = 0;
    // The platform info: a JSON object with "mServertype", "mChannel",
    // "mCompany" and "mQQ".
    virtual std::string getInfo() = 0;

    // The published activity ("currentActivity"), or null.
    static HostActivity* currentActivity() { return current_; }
    static void Publish(HostActivity* activity) { current_ = activity; }
    // Withdraws `activity` when it is the published one.
    static void Withdraw(const HostActivity* activity) {
        if (current_ == activity)
            current_ = nullptr;
    }

private:
    static inline HostActivity* current_ = nullptr;
};

}  // namespace KAV
