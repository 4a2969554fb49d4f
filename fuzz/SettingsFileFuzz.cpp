// Feeds arbitrary files to the desktop host's settings reader as its
// settings.toml: whatever the file holds, the game starts with every value
// within what the value can mean (a bad one is left out with a warning) and
// never crashes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInputFile.h"
#include "host/HostSettings.h"

namespace {

bool IsEmptyOrAddress(const std::string& text) {
    return text.empty() || KAV::Host::HostSettings::IsAddress(text);
}

bool WithinLimits(const KAV::Host::HostSettings& s) {
    using KAV::Host::HostSettings;
    if (s.channel < 0 || s.channel > 6 || !HostSettings::IsServerType(s.serverType))
        return false;
    if (!std::isfinite(s.answerLatency) || s.answerLatency < 0 || !std::isfinite(s.videoSeconds) ||
        s.videoSeconds < 0)
        return false;
    for (const auto& [event, code] : s.answerCodes)
        if (event < 1 || event > 99)
            return false;
    if (!IsEmptyOrAddress(s.switchUrl) || !IsEmptyOrAddress(s.ipLocationUrl) ||
        !IsEmptyOrAddress(s.switchServiceUrl) || !IsEmptyOrAddress(s.reportUrl))
        return false;
    if (s.windowWidth < HostSettings::kMinWindowWidth ||
        s.windowHeight < HostSettings::kMinWindowHeight ||
        s.windowWidth > HostSettings::kMaxWindowSide ||
        s.windowHeight > HostSettings::kMaxWindowSide)
        return false;
    if (s.audioLatencyMs && (!std::isfinite(*s.audioLatencyMs) || *s.audioLatencyMs < 0 ||
                             *s.audioLatencyMs > HostSettings::kMaxAudioLatencyMs))
        return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = KAV::Fuzz::FuzzInputFile::Write("settings.toml", data, size);
    KAV::Host::HostSettings settings;
    settings.LoadFile(path);
    if (!WithinLimits(settings))
        __builtin_trap();
    return 0;
}
