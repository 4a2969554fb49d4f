/*
 * Gathers the settings of the outside world from three sources, each laid over the one before: the
 * TOML file, the environment variables, then the command line flags. The file and the environment
 * share the Set methods, which check a value and either store it or warn and keep what was there,
 * so one bad entry does not cost the others. The flags are bound to the same fields and checked by
 * the parser, where a bad value ends the parse instead. Load therefore has to run before the flags
 * are parsed.
 */
#include "host/HostSettings.h"

#include <toml++/toml.h>
#include <CLI/CLI.hpp>

#include "host/FlagCheck.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <tuple>

namespace KAV::Host {

namespace {

// Both ends are allowed. The --channel flag and SetChannel share these bounds.
constexpr int kMinChannel = 0;
constexpr int kMaxChannel = 6;
// Longer waits than these are typing mistakes, not test set-ups.
constexpr double kMaxLatencySeconds = 60.0;
// Inclusive, like the latency limit above; SetSeconds receives either one as its limit.
constexpr double kMaxVideoSeconds = 600.0;

// Accepts a text only when all of it is one integer. "12a" stops early, " 12" and "+12" do not
// start with a digit or minus, and a number too large for long long gives an error; each of these
// yields nothing.
std::optional<long long> ParseInteger(std::string_view text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

// Takes the whole text or nothing, like ParseInteger. strtod also reads "inf" and "nan" and turns
// overflow into infinity, so the result still needs the finiteness check that SetSeconds and
// SetAudioLatency make.
std::optional<double> ParseNumber(std::string_view text) {
    // strtod wants a terminated text; settings values are short.
    const std::string copy(text);
    char* stop = nullptr;
    const double value = std::strtod(copy.c_str(), &stop);
    if (copy.empty() || stop != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

// Gives a view into the same characters, so the original text must outlive it. A text of blanks
// alone becomes empty.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

HostSettings::Environment HostSettings::ProcessEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

// A variable that is set but empty counts as unset. With HOME as /home/user and no XDG_CONFIG_HOME
// this gives /home/user/.config/kav-game/settings.toml; without HOME the path starts at the
// current folder.
std::string HostSettings::DefaultPath(const Environment& environment) {
    const char* config = environment("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (config && *config) {
        base = config;
    } else {
        const char* home = environment("HOME");
        base = std::filesystem::path(home && *home ? home : ".") / ".config";
    }
    return (base / "kav-game" / "settings.toml").string();
}

// The order gives the environment the last word over the file. An unreadable file does not stop
// the environment from being read, since LoadFile's result is not needed here.
void HostSettings::Load(const Environment& environment) {
    LoadFile(DefaultPath(environment));
    LoadEnvironment(environment);
}

// False means the file is there but is not valid TOML. A missing file is normal and gives true,
// and so do entries of the wrong type or range, which are warned about one by one while their
// fields keep their values.
bool HostSettings::LoadFile(const std::string& path) {
    std::error_code ec;
    // The error code overload does not throw; a path that cannot be examined counts as a missing
    // file.
    if (!std::filesystem::exists(path, ec))
        return true;
    toml::table file;
    try {
        file = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        Warn(path + ": not read as TOML (" + std::string(e.description()) +
             "); its settings are left out");
        return false;
    }
    // Builds the label that warnings start with, such as the path followed by "platform.channel".
    const auto where = [&](std::string_view key) { return path + ": " + std::string(key); };
    // Looking up an absent table or key gives an empty view, whose node is null, so missing
    // settings are passed over without a warning.
    const toml::node_view platform = file["platform"];
    if (const toml::node* node = platform["channel"].node()) {
        // value() can convert a float such as 3.0 to an integer, so is_integer() is asked as well
        // to hold the file to real integers.
        if (const auto value = node->value<long long>(); value && node->is_integer())
            SetChannel(*value, where("platform.channel"));
        else
            Warn(where("platform.channel") + ": not an integer; left out");
    }
    if (const toml::node* node = platform["server_type"].node()) {
        if (node->is_string())
            SetServerType(*node->value<std::string>(), where("platform.server_type"));
        else
            Warn(where("platform.server_type") + ": not a text; left out");
    }
    // These two are free texts: any string is stored, even an empty one.
    for (const auto& [key, field] :
         {std::pair{"company", &company}, std::pair{"contact", &contact}}) {
        const toml::node* node = platform[key].node();
        if (!node)
            continue;
        if (node->is_string())
            *field = *node->value<std::string>();
        else
            Warn(where(std::string("platform.") + key) + ": not a text; left out");
    }
    for (const auto& [key, field, limit] :
         {std::tuple{"answer_latency", &answerLatency, kMaxLatencySeconds},
          std::tuple{"video_seconds", &videoSeconds, kMaxVideoSeconds}}) {
        const toml::node* node = platform[key].node();
        if (!node)
            continue;
        // is_number() covers integers and floats, so both 30 and 30.0 are accepted for a length in
        // seconds.
        if (node->is_number())
            SetSeconds(*node->value<double>(), limit, *field,
                       where(std::string("platform.") + key));
        else
            Warn(where(std::string("platform.") + key) + ": not a number; left out");
    }
    if (const toml::table* answers = platform["answers"].as_table()) {
        for (const auto& [key, node] : *answers) {
            // Each table entry is rewritten in the EVENT=CODE form so that SetAnswers does the
            // checking. Key 12 with value 3 becomes "12=3"; a value that is no integer becomes
            // "12=?", which fails to parse and is warned about there.
            const std::string text =
                std::string(key.str()) + "=" +
                (node.is_integer() ? std::to_string(*node.value<long long>()) : "?");
            SetAnswers(text, where("platform.answers." + std::string(key.str())));
        }
    } else if (platform["answers"]) {
        Warn(where("platform.answers") + ": not a table; left out");
    }
    if (const toml::node* node = file["services"]["switch_url"].node()) {
        if (node->is_string())
            SetAddress(*node->value<std::string>(), where("services.switch_url"));
        else
            Warn(where("services.switch_url") + ": not a text; left out");
    }
    for (const ServiceAddress& a : ServiceAddresses()) {
        const std::string key = std::string("services.") + a.key;
        // The table supplies the key and a pointer to the member it fills, so a new service needs
        // no code here.
        if (const toml::node* node = file["services"][a.key].node()) {
            if (node->is_string())
                SetServiceAddress(this->*a.field, *node->value<std::string>(), where(key));
            else
                Warn(where(key) + ": not a text; left out");
        }
    }
    const toml::node_view window = file["window"];
    if (const toml::node* node = window["size"].node()) {
        if (node->is_string())
            SetWindowSize(*node->value<std::string>(), where("window.size"));
        else
            Warn(where("window.size") + ": not a text (\"WIDTHxHEIGHT\"); left out");
    }
    if (const toml::node* node = window["fullscreen"].node()) {
        if (node->is_boolean())
            fullscreen = *node->value<bool>();
        else
            Warn(where("window.fullscreen") + ": not true or false; left out");
    }
    if (const toml::node* node = file["audio"]["latency_ms"].node()) {
        if (node->is_number())
            SetAudioLatency(*node->value<double>(), where("audio.latency_ms"));
        else
            Warn(where("audio.latency_ms") + ": not a number; left out");
    }
    return true;
}

// The finiteness test comes first because NaN would pass both range comparisons. Both 0 and the
// maximum are accepted.
void HostSettings::SetAudioLatency(double value, const std::string& where) {
    if (!std::isfinite(value) || value < 0.0 || value > kMaxAudioLatencyMs) {
        Warn(where + ": " + std::to_string(value) + " is not 0 to 1000 milliseconds; left out");
        return;
    }
    audioLatencyMs = value;
}

// Reads one variable per setting and passes texts that need checking to the same Set methods as
// the file, with the variable's name as the label in warnings.
void HostSettings::LoadEnvironment(const Environment& environment) {
    const auto read = [&](const char* name) -> std::optional<std::string> {
        const char* value = environment(name);
        // An empty variable counts as unset, so it cannot blank out a company or contact that the
        // file has set.
        if (!value || !*value)
            return std::nullopt;
        return std::string(value);
    };
    if (const auto value = read("KAV_CHANNEL")) {
        if (const auto number = ParseInteger(*value))
            SetChannel(*number, "KAV_CHANNEL");
        else
            Warn("KAV_CHANNEL: \"" + *value + "\" is not an integer; left out");
    }
    if (const auto value = read("KAV_SERVER_TYPE"))
        SetServerType(*value, "KAV_SERVER_TYPE");
    if (const auto value = read("KAV_COMPANY"))
        company = *value;
    if (const auto value = read("KAV_CONTACT"))
        contact = *value;
    for (const auto& [name, field, limit] :
         {std::tuple{"KAV_ANSWER_LATENCY", &answerLatency, kMaxLatencySeconds},
          std::tuple{"KAV_VIDEO_SECONDS", &videoSeconds, kMaxVideoSeconds}}) {
        const auto value = read(name);
        if (!value)
            continue;
        // Two steps can refuse a value: ParseNumber a text such as "5s", and SetSeconds a number
        // outside 0 to the limit.
        if (const auto number = ParseNumber(*value))
            SetSeconds(*number, limit, *field, name);
        else
            Warn(std::string(name) + ": \"" + *value + "\" is not a number; left out");
    }
    // Several answers fit in one variable, as in "1=0, 12=3". They are added to those from the
    // file, and replace them for the same event.
    if (const auto value = read("KAV_PLATFORM_ANSWERS"))
        SetAnswers(*value, "KAV_PLATFORM_ANSWERS");
    if (const auto value = read("KAV_SWITCH_URL"))
        SetAddress(*value, "KAV_SWITCH_URL");
    for (const ServiceAddress& a : ServiceAddresses())
        if (const auto value = read(a.variable))
            SetServiceAddress(this->*a.field, *value, a.variable);
    if (const auto value = read("KAV_WINDOW"))
        SetWindowSize(*value, "KAV_WINDOW");
    if (const auto value = read("KAV_FULLSCREEN"))
        SetFullscreen(*value, "KAV_FULLSCREEN");
    if (const auto value = read("KAV_AUDIO_LATENCY_MS")) {
        if (const auto number = ParseNumber(*value))
            SetAudioLatency(*number, "KAV_AUDIO_LATENCY_MS");
        else
            Warn("KAV_AUDIO_LATENCY_MS: \"" + *value + "\" is not a number; left out");
    }
}

// The options and callbacks point into this object, so it must stay in place until the app has
// parsed. A flag that is not given leaves its field with the value Load put there.
void HostSettings::AddOptions(CLI::App& app) {
    app.add_option_function<double>(
           "--audio-latency-ms", [this](double value) { audioLatencyMs = value; },
           "How late the sound reaches the ears (a Bluetooth headset): the music stage's "
           "visual cues wait that long (default: the sound card's own latency)")
        ->check(FlagCheck::Number("0 to 1000 milliseconds", 0.0, false, kMaxAudioLatencyMs));
    app.add_option("--channel", channel,
                   "Channel number the platform layer reports (0 none, 1 OPPO, 2 VIVO, "
                   "3 HUAWEI, 4 Ohayoo, 5 XiaoMi, 6 HONOR)")
        ->check(FlagCheck::WholeNumber("a whole number from 0 to 6", kMinChannel, kMaxChannel));
    // The same two names as in IsServerType, which checks the file and the environment; a new type
    // has to be added in both places.
    app.add_option("--server-type", serverType, "Server type the platform layer reports")
        ->check(CLI::IsMember({"dev_server", "public_server"}));
    // A validator reports success with an empty string; other text is the error shown to the user.
    const CLI::Validator answerFormat(
        [](std::string& text) -> std::string {
            return ParseAnswer(text) ? ""
                                     : "expected EVENT=CODE with EVENT 1 to 99 and CODE an integer";
        },
        "EVENT=CODE");
    app.add_option_function<std::vector<std::string>>(
           "--platform-answer",
           [this](const std::vector<std::string>& answers) {
               // Runs after the check has passed. Codes are merged into the map, so answers loaded
               // earlier for other events remain, and the last one given for an event wins.
               for (const std::string& answer : answers)
                   if (const auto parsed = ParseAnswer(answer))
                       answerCodes[parsed->first] = parsed->second;
           },
           "Result code the platform layer answers an event with (default 1); repeatable")
        ->check(answerFormat)
        ->type_size(1)
        ->allow_extra_args(false);
    app.add_option_function<std::string>(
           "--window",
           [this](const std::string& text) {
               // The check below has already vetted the text, so the size is present here and both
               // sides are set together.
               if (const auto size = ParseWindowSize(text))
                   std::tie(windowWidth, windowHeight) = *size;
           },
           "Window size in screen points, WIDTHxHEIGHT (default 1280x720)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return ParseWindowSize(text) ? ""
                                             : "must be WIDTHxHEIGHT, from 160x90 to "
                                               "16384x16384 (got \"" +
                                                   text + "\")";
            },
            "WxH"));
    app.add_flag("--fullscreen", fullscreen,
                 "Open the window over the whole screen (F11 switches back)");
    app.add_option("--switch-url", switchUrl, "Address of the remote switch document")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return IsAddress(text) ? "" : "expected an http or https address";
            },
            "URL"));
    // One flag per row of the service table, each bound straight to its member.
    for (const ServiceAddress& a : ServiceAddresses())
        app.add_option(a.flag, this->*a.field, a.help)
            ->check(CLI::Validator(
                [](std::string& text) -> std::string {
                    return IsAddress(text) ? "" : "expected an http or https address";
                },
                "URL"));
}

// One row ties together the file key, the variable, the flag, the member and the help text, and
// the file, environment and flag readers all loop over it. The table is built on the first call
// and then shared, so the reference stays valid.
const std::vector<HostSettings::ServiceAddress>& HostSettings::ServiceAddresses() {
    static const std::vector<ServiceAddress> addresses = {
        {"ip_location_url", "KAV_IP_LOCATION_URL", "--ip-location-url",
         &HostSettings::ipLocationUrl, "Address of the IP-location service (its /getIp is asked)"},
        {"switch_service_url", "KAV_SWITCH_SERVICE_URL", "--switch-service-url",
         &HostSettings::switchServiceUrl,
         "Address of the remote switch service (its /api/index/params is asked)"},
        {"report_url", "KAV_REPORT_URL", "--report-url", &HostSettings::reportUrl,
         "Address of the reporting server (its /api/ and /api/index/huawei are asked)"},
    };
    return addresses;
}

// The member to fill is passed in by reference, which lets one method serve all rows of the table.
// A refused address leaves it unchanged.
void HostSettings::SetServiceAddress(std::string& out, const std::string& value,
                                     const std::string& where) {
    if (!IsAddress(value)) {
        Warn(where + ": \"" + value + "\" is not an http or https address; left out");
        return;
    }
    out = value;
}

// An event without an entry is answered with 1.
int HostSettings::AnswerCode(int eventId) const {
    const auto it = answerCodes.find(eventId);
    return it == answerCodes.end() ? 1 : it->second;
}

// Splits at the first equals sign and allows blanks around both parts, so " 3 = -1 " gives event 3
// and code -1. An empty side, as in "=5", is not an integer and fails, as do events 0 and 100.
std::optional<std::pair<int, int>> HostSettings::ParseAnswer(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    const auto event = ParseInteger(Trimmed(text.substr(0, equals)));
    const auto code = ParseInteger(Trimmed(text.substr(equals + 1)));
    if (!event || !code || *event < 1 || *event > 99)
        return std::nullopt;
    // Checked while still a long long, because narrowing first would turn a code that is too large
    // into a different one that looks valid.
    if (*code < std::numeric_limits<int>::min() || *code > std::numeric_limits<int>::max())
        return std::nullopt;
    return std::pair{static_cast<int>(*event), static_cast<int>(*code)};
}

bool HostSettings::IsServerType(std::string_view text) {
    return text == "dev_server" || text == "public_server";
}

// Tests the scheme alone, in lower case; what follows it is not looked at.
bool HostSettings::IsAddress(std::string_view text) {
    return text.starts_with("http://") || text.starts_with("https://");
}

// Splits at the first x of either case: "1280x720" and "1280 X 720" both give 1280 and 720. A
// second x, as in "1280x720x2", stays in the height part and makes it fail as an integer.
std::optional<std::pair<int, int>> HostSettings::ParseWindowSize(std::string_view text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto width = ParseInteger(Trimmed(text.substr(0, x)));
    const auto height = ParseInteger(Trimmed(text.substr(x + 1)));
    // The limits are inclusive and are tested before the casts to int, so those cannot lose
    // digits.
    if (!width || !height || *width < kMinWindowWidth || *height < kMinWindowHeight ||
        *width > kMaxWindowSide || *height > kMaxWindowSide)
        return std::nullopt;
    return std::pair{static_cast<int>(*width), static_cast<int>(*height)};
}

// Width and height change together or not at all.
void HostSettings::SetWindowSize(const std::string& value, const std::string& where) {
    const auto size = ParseWindowSize(value);
    if (!size) {
        Warn(where + ": \"" + value +
             "\" is not WIDTHxHEIGHT from 160x90 to 16384x16384; left out");
        return;
    }
    std::tie(windowWidth, windowHeight) = *size;
}

// The words must match exactly, so "TRUE" or "on" is refused with a warning and the mode stays as
// it was.
void HostSettings::SetFullscreen(std::string_view value, const std::string& where) {
    if (value == "1" || value == "true" || value == "yes") {
        fullscreen = true;
    } else if (value == "0" || value == "false" || value == "no") {
        fullscreen = false;
    } else {
        Warn(where + ": \"" + std::string(value) + "\" is not 1 or 0; left out");
    }
}

// Takes a long long so that the range is tested before narrowing; 4294967297 cast first would
// typically come out as channel 1.
void HostSettings::SetChannel(long long value, const std::string& where) {
    if (value < kMinChannel || value > kMaxChannel) {
        Warn(where + ": channel " + std::to_string(value) + " is not 0 to 6; left out");
        return;
    }
    channel = static_cast<int>(value);
}

void HostSettings::SetServerType(const std::string& value, const std::string& where) {
    if (!IsServerType(value)) {
        Warn(where + ": \"" + value + "\" is neither dev_server nor public_server; left out");
        return;
    }
    serverType = value;
}

// Shared by the answer latency and the video length, each with its own limit. Negative, too large,
// infinite and NaN values all leave out unchanged.
void HostSettings::SetSeconds(double value, double limit, double& out, const std::string& where) {
    if (!std::isfinite(value) || value < 0.0 || value > limit) {
        Warn(where + ": " + std::to_string(value) + " is not 0 to " + std::to_string(limit) +
             " seconds; left out");
        return;
    }
    out = value;
}

void HostSettings::SetAddress(const std::string& value, const std::string& where) {
    if (!IsAddress(value)) {
        Warn(where + ": \"" + value + "\" is not an http or https address; left out");
        return;
    }
    switchUrl = value;
}

// Works through a comma-separated list, storing each good item and warning about each bad one, so
// an error in the middle does not undo the rest. In "1=0,,5=2" the empty middle item is passed
// over in silence. When an event appears twice, the later code stays.
void HostSettings::SetAnswers(std::string_view list, const std::string& where) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = Trimmed(list.substr(0, comma));
        // The list is shortened before the item is looked at, so skipping an empty item still
        // moves on and the loop ends. Without a comma the item is the whole rest and the list
        // becomes empty.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (item.empty())
            continue;
        if (const auto parsed = ParseAnswer(item))
            answerCodes[parsed->first] = parsed->second;
        else
            Warn(where + ": \"" + std::string(item) +
                 "\" is not EVENT=CODE (EVENT 1 to 99); left out");
    }
}

}  // namespace KAV::Host
