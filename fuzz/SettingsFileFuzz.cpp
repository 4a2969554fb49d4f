// Feeds arbitrary files to the desktop host's settings reader as its
// settings.toml, and then the same input's lines as the KAV_* environment
// variables in turn (the first line the first variable, and so on):
// whatever the file and the environment hold, the game starts with every
// value within what the value can mean (a bad one is left out with a
// warning) and never crashes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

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

// The variables the settings read, in the order the input's lines fill them.
constexpr const char* kVariables[] = {
    "KAV_CHANNEL",         "KAV_SERVER_TYPE",        "KAV_COMPANY",          "KAV_CONTACT",
    "KAV_ANSWER_LATENCY",  "KAV_VIDEO_SECONDS",      "KAV_PLATFORM_ANSWERS", "KAV_SWITCH_URL",
    "KAV_IP_LOCATION_URL", "KAV_SWITCH_SERVICE_URL", "KAV_REPORT_URL",       "KAV_WINDOW",
    "KAV_FULLSCREEN",      "KAV_AUDIO_LATENCY_MS"};

std::map<std::string, std::string> EnvironmentOf(std::string_view input) {
    std::map<std::string, std::string> environment;
    for (const char* name : kVariables) {
        if (input.empty())
            break;
        const std::size_t end = input.find('\n');
        environment[name] = std::string(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    return environment;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = KAV::Fuzz::FuzzInputFile::Write("settings.toml", data, size);
    KAV::Host::HostSettings settings;
    settings.LoadFile(path);
    if (!WithinLimits(settings))
        __builtin_trap();
    const std::map<std::string, std::string> environment =
        EnvironmentOf(std::string_view(reinterpret_cast<const char*>(data), size));
    settings.LoadEnvironment([&environment](const char* name) -> const char* {
        const auto it = environment.find(name);
        return it == environment.end() ? nullptr : it->second.c_str();
    });
    if (!WithinLimits(settings))
        __builtin_trap();
    return 0;
}
