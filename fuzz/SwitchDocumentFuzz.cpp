// Feeds arbitrary bodies to the entry component's reader of the remote
// switch document, as each channel reads it: whatever the address answers,
// the game neither crashes nor changes its switch unless the answer names it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/GameEntry.h"
#include "platform/PlatformMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    using KAV::PlatformMessage;
    // OPPO, VIVO and HONOR read their own members; every other number reads "hw".
    for (int channel : {PlatformMessage::PLATFORM_EDITOR, PlatformMessage::PLATFORM_OPPO,
                        PlatformMessage::PLATFORM_VIVO, PlatformMessage::PLATFORM_HONOR}) {
        for (bool before : {false, true}) {
            PlatformMessage::mChannel = channel;
            PlatformMessage::mNetSwitch = before;
            KAV::GameEntry::ReadSwitchDocument(body);
            // Only a document that is a JSON object can change it.
            if (PlatformMessage::mNetSwitch != before && body.find('{') == std::string::npos)
                __builtin_trap();
        }
    }
    return 0;
}
