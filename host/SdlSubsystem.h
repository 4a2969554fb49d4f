#pragma once

#include <cstdint>
#include <string>

namespace KAV::Host {

// One hold on an SDL subsystem (video, audio). SDL counts starts and stops
// per subsystem, so the window and the sound card can come and go in any
// order; the last hold to go shuts SDL down altogether.
class SdlSubsystem {
public:
    explicit SdlSubsystem(std::uint32_t flags);
    ~SdlSubsystem();
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

    bool Ok() const { return ok_; }
    // SDL's reason when the start failed.
    const std::string& Fault() const { return fault_; }

private:
    std::uint32_t flags_;
    bool ok_ = false;
    std::string fault_;
};

}  // namespace KAV::Host
