#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace KAV::Host {

// Settings of the desktop platform layer and of the outside services: from
// $XDG_CONFIG_HOME/kav-game/settings.toml (default ~/.config/...), overridden
// by environment variables, overridden by command-line flags.
//
//   [platform]                        environment             flag
//   channel = 2                       KAV_CHANNEL             --channel
//   server_type = "public_server"     KAV_SERVER_TYPE         --server-type
//   company = "..."                   KAV_COMPANY
//   contact = "..."                   KAV_CONTACT
//   answer_latency = 0.2              KAV_ANSWER_LATENCY
//   video_seconds = 3.0               KAV_VIDEO_SECONDS
//   [platform.answers]
//   5 = 0                             KAV_PLATFORM_ANSWERS    --platform-answer 5=0
//                                     ("5=0,7=1")             (repeatable)
//   [services]
//   switch_url = "http://..."         KAV_SWITCH_URL          --switch-url
//   ip_location_url = "http://..."    KAV_IP_LOCATION_URL     --ip-location-url
//   switch_service_url = "http://..." KAV_SWITCH_SERVICE_URL  --switch-service-url
//   report_url = "http://..."         KAV_REPORT_URL          --report-url
//   [window]
//   size = "1280x720"                 KAV_WINDOW              --window 1280x720
//   fullscreen = false                KAV_FULLSCREEN (1|0)    --fullscreen
//   [audio]
//   latency_ms = 150                  KAV_AUDIO_LATENCY_MS    --audio-latency-ms 150
//   (how late the sound reaches the ears, a Bluetooth headset's delay: the
//   stage's visual cues wait that long; default the sound card's own)
//
// A value that cannot be used (wrong type, out of range) is left out with a
// warning in `warnings`, and the value before it stays; a missing file is
// no fault. Call Load before parsing the command line, so the flags win.
struct HostSettings {
    // What the platform info ("getInfo") tells the game.
    int channel = 2;  // VIVO
    std::string serverType = "public_server";
    std::string company = "KAV 游戏工作室";
    std::string contact = "12345678";
    // Result code of the answers, by event id (1 to 99); an event not
    // listed is answered with 1 (success).
    std::map<int, int> answerCodes;
    // Real seconds between a command and its answer.
    double answerLatency = 0.2;
    // Length of a rewarded video; a run without a player watches it to the end.
    double videoSeconds = 3.0;
    // Address of the remote switch document; empty: it is not fetched.
    std::string switchUrl;
    // Addresses of the IP-location service, the remote switch service and
    // the reporting server; the game adds the endpoint paths ("/getIp",
    // "/api/index/params", "/api/", "/api/index/huawei"). Empty: each
    // lookup fails with one warning, as offline.
    std::string ipLocationUrl;
    std::string switchServiceUrl;
    std::string reportUrl;

    // The desktop window: its size in screen points, or the whole screen.
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    // Milliseconds; none: the sound card's reported latency.
    std::optional<double> audioLatencyMs;
    static constexpr double kMaxAudioLatencyMs = 1000.0;

    // Lines about values that were left out, for the log once it is up.
    std::vector<std::string> warnings;

    using Environment = std::function<const char*(const char*)>;
    // The process environment.
    static Environment ProcessEnvironment();

    static std::string DefaultPath(const Environment& environment = ProcessEnvironment());
    // The file at DefaultPath, then the environment.
    void Load(const Environment& environment = ProcessEnvironment());
    // False when the file exists but cannot be read as TOML.
    bool LoadFile(const std::string& path);
    void LoadEnvironment(const Environment& environment);
    // Adds --channel, --server-type, --platform-answer, --switch-url,
    // --window and --fullscreen.
    // The settings must outlive the parse.
    void AddOptions(CLI::App& app);

    int AnswerCode(int eventId) const;

    // "EVENT=CODE", EVENT 1 to 99 and CODE an int; none otherwise.
    static std::optional<std::pair<int, int>> ParseAnswer(std::string_view text);
    static bool IsServerType(std::string_view text);
    static bool IsAddress(std::string_view text);
    // "WIDTHxHEIGHT" within what a window can be; none otherwise.
    static std::optional<std::pair<int, int>> ParseWindowSize(std::string_view text);
    static constexpr int kMinWindowWidth = 160;
    static constexpr int kMinWindowHeight = 90;
    static constexpr int kMaxWindowSide = 16384;

private:
    void Warn(std::string line) { warnings.push_back(std::move(line)); }
    void SetChannel(long long value, const std::string& where);
    void SetServerType(const std::string& value, const std::string& where);
    void SetSeconds(double value, double limit, double& out, const std::string& where);
    void SetAddress(const std::string& value, const std::string& where);
    void SetAnswers(std::string_view list, const std::string& where);

    // The service addresses besides the switch document: settings key,
    // environment variable, flag and field.
    struct ServiceAddress {
        const char* key;
        const char* variable;
        const char* flag;
        std::string HostSettings::*field;
        const char* help;
    };
    static const std::vector<ServiceAddress>& ServiceAddresses();
    void SetServiceAddress(std::string& out, const std::string& value, const std::string& where);
    void SetWindowSize(const std::string& value, const std::string& where);
    void SetFullscreen(std::string_view value, const std::string& where);
    void SetAudioLatency(double value, const std::string& where);
};

}  // namespace KAV::Host
