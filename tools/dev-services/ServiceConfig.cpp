/*
 * Builds the settings of the local services from a TOML file and command-line flags, then answers
 * questions about them for one path. LoadFile and the options from AddOptions write the same
 * fields, so the file has to be loaded before the flags are parsed for the flags to win. General
 * settings apply to every endpoint, and entries in the endpoints map override them field by field
 * when StallFor and StatusFor look them up. The file and the flags share the same path, stall and
 * status checks, while the flag texts first go through the Parse functions.
 */
#include "ServiceConfig.h"

#include <toml++/toml.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace KAV::DevServices {
namespace {

// A stall longer than this is a typing mistake, not a test set-up.
constexpr double kMaxStallSeconds = 600.0;

// Both strtod and TOML can yield inf or nan, which are turned away here along with negative waits.
bool IsStall(double seconds) {
    return std::isfinite(seconds) && seconds >= 0.0 && seconds <= kMaxStallSeconds;
}

// Takes a long long so that a TOML integer is checked before it is narrowed: 4294967496 would
// become 200 in a 32-bit int and pass.
bool IsStatus(long long code) {
    return code >= 100 && code <= 599;
}

// The match is exact, so "/api/" is accepted and "/api" is not.
bool IsPath(std::string_view path) {
    const auto& paths = ServiceConfig::Paths();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// "PATH=VALUE" split at the last '='.
std::optional<std::pair<std::string, std::string>> Split(std::string_view text) {
    // Splitting at the last '=' lets a key hold one itself: "a=b=true" gives "a=b" and "true". An
    // empty key is refused here, but "/getIp=" passes with an empty value, which each Parse
    // function has to reject.
    const std::size_t equals = text.rfind('=');
    if (equals == std::string_view::npos || equals == 0)
        return std::nullopt;
    return std::pair{std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

}  // namespace

const std::vector<std::string>& ServiceConfig::Paths() {
    // DevServer's error handler logs only paths absent from this list, because served ones log
    // themselves. A route added there but not here would be logged twice when it answers with an
    // error status, and could not be given its own stall or status.
    static const std::vector<std::string> paths = {"/switch", "/getIp", "/api/index/params",
                                                   "/api/", "/api/index/huawei"};
    return paths;
}

std::string ServiceConfig::ConfigAnswer() const {
    if (configAnswer)
        return *configAnswer;
    return std::string(R"({"code":)") + (buyUser ? "1" : "0") + R"(,"status":0})";
}

double ServiceConfig::StallFor(const std::string& path) const {
    const auto it = endpoints.find(path);
    // An entry may hold only a status, so finding the path is not enough: with just status 500 set
    // for "/getIp", its stall still comes from the general setting.
    return it != endpoints.end() && it->second.stall ? *it->second.stall : stall;
}

int ServiceConfig::StatusFor(const std::string& path) const {
    const auto it = endpoints.find(path);
    return it != endpoints.end() && it->second.status ? *it->second.status : status;
}

std::optional<std::pair<std::string, double>> ServiceConfig::ParseStall(std::string_view text) {
    const auto parts = Split(text);
    if (!parts || !IsPath(parts->first))
        return std::nullopt;
    char* stop = nullptr;
    const double seconds = std::strtod(parts->second.c_str(), &stop);
    // strtod leaves stop at the first character it did not use, so "5s" fails on the 's'. Empty
    // text leaves stop at the terminator too, hence the separate test.
    if (parts->second.empty() || *stop != '\0' || !IsStall(seconds))
        return std::nullopt;
    return std::pair{parts->first, seconds};
}

std::optional<std::pair<std::string, int>> ServiceConfig::ParseStatus(std::string_view text) {
    const auto parts = Split(text);
    if (!parts || !IsPath(parts->first))
        return std::nullopt;
    int code = 0;
    const std::string& v = parts->second;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), code);
    // An empty value or one too large for int sets error, while "500x" parses as 500 but leaves
    // end short of the text, so both tests are needed.
    if (error != std::errc() || end != v.data() + v.size() || !IsStatus(code))
        return std::nullopt;
    return std::pair{parts->first, code};
}

// The key is not compared with the known members, so a new one adds a member to the switch
// document.
std::optional<std::pair<std::string, bool>> ServiceConfig::ParseDocument(std::string_view text) {
    const auto parts = Split(text);
    if (!parts || (parts->second != "true" && parts->second != "false"))
        return std::nullopt;
    return std::pair{parts->first, parts->second == "true"};
}

// A file that cannot be parsed changes nothing. After that, faults are gathered rather than
// stopping at the first, so one run reports them together; valid values are stored even when the
// result is false, so the caller should not go on with the object then.
bool ServiceConfig::LoadFile(const std::string& path, std::string& error) {
    toml::table file;
    try {
        file = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        error = path + ": " + std::string(e.description());
        return false;
    }
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& key, const std::string& why) {
        faults.push_back(key + ": " + why);
    };
    if (auto v = file["port"].value<long long>()) {
        if (*v < 0 || *v > 65535)
            fault("port", "not 0 to 65535");
        else
            port = static_cast<int>(*v);
    }
    if (auto v = file["place"].value<std::string>())
        place = *v;
    if (auto v = file["switch_body"].value<std::string>())
        switchBody = *v;
    if (auto v = file["buy_user"].value<bool>())
        buyUser = *v;
    if (auto v = file["config_answer"].value<std::string>())
        configAnswer = *v;
    // value<double> also accepts a TOML integer, so stall = 5 works like stall = 5.0.
    if (auto v = file["stall"].value<double>()) {
        if (IsStall(*v))
            stall = *v;
        else
            fault("stall", "not 0 to 600 seconds");
    }
    if (auto v = file["status"].value<long long>()) {
        if (IsStatus(*v))
            status = static_cast<int>(*v);
        else
            fault("status", "not an HTTP status");
    }
    if (auto v = file["body_bytes"].value<long long>()) {
        if (*v < 0 || static_cast<unsigned long long>(*v) > kMaxBodyBytes)
            fault("body_bytes", "not 0 to 1073741824");
        else
            bodyBytes = static_cast<std::size_t>(*v);
    }
    if (auto v = file["garbage"].value<bool>())
        garbage = *v;
    // Entries are merged over the defaults: a table with only hw = false leaves oppo, vivo and
    // honor true.
    if (const toml::table* doc = file["document"].as_table())
        for (const auto& [key, value] : *doc) {
            if (auto b = value.value<bool>())
                document[std::string(key.str())] = *b;
            else
                fault("document." + std::string(key.str()), "not a boolean");
        }
    if (const toml::table* list = file["endpoints"].as_table())
        for (const auto& [key, value] : *list) {
            const std::string p(key.str());
            const toml::table* entry = value.as_table();
            // The path is checked before endpoints[p] is touched, since that lookup would create
            // an entry.
            if (!IsPath(p) || !entry) {
                fault("endpoints." + p, "not an endpoint served here");
                continue;
            }
            if (auto s = (*entry)["stall"].value<double>(); s && IsStall(*s))
                endpoints[p].stall = *s;
            if (auto c = (*entry)["status"].value<long long>(); c && IsStatus(*c))
                endpoints[p].status = static_cast<int>(*c);
        }
    if (faults.empty())
        return true;
    // Two faults read as "x.toml: port: not 0 to 65535; status: not an HTTP status".
    error = path + ": ";
    for (std::size_t i = 0; i < faults.size(); ++i)
        error += (i ? "; " : "") + faults[i];
    return false;
}

// The options keep references to these fields and to configPath, so both must outlive the parse
// and stay in place. A flag that is not given leaves its field as the file or the default set it.
void ServiceConfig::AddOptions(CLI::App& app, std::string& configPath) {
    app.add_option("--config", configPath, "TOML file with the answers (flags win over it)");
    app.add_option("--port", port, "Port on 127.0.0.1 (0: a free one, printed at start)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--place", place, "Text of the IP-location answer (/getIp)");
    app.add_option("--switch-body", switchBody, "Body of /api/index/params, e.g. GG3GD1#GG0&1");
    app.add_option("--buy-user", buyUser, "Whether /api/ answers code 1 (a bought-traffic player)");
    app.add_option_function<std::string>(
        "--config-answer", [this](const std::string& text) { configAnswer = text; },
        "Body of /api/ instead of the buy-user answer (a broken one, say)");
    // The limits here and below repeat those in IsStall, IsStatus and LoadFile, so a change to one
    // must be made in both places.
    app.add_option("--stall", stall, "Seconds every answer waits")->check(CLI::Range(0.0, 600.0));
    app.add_option("--status", status, "HTTP status of every answer")->check(CLI::Range(100, 599));
    app.add_option("--body-bytes", bodyBytes,
                   "Length of every answer in bytes: the body, then spaces (0: as it is)")
        ->check(CLI::Range(std::size_t{0}, kMaxBodyBytes));
    app.add_flag("--garbage", garbage, "Every answer is bytes no service sends");
    // Wraps a Parse function as a CLI11 check, where an empty string means accepted and anything
    // else is the error shown. Checks run before the option's callback, so the callbacks below
    // only unwrap results that already parsed.
    const auto validator = [](auto parse, const char* what) {
        return CLI::Validator(
            [parse, what](std::string& text) -> std::string {
                return parse(text) ? "" : std::string("expected ") + what;
            },
            what);
    };
    // Each flag takes a single value, and repeats are collected into one list for the callback.
    // Items are applied in order, so for a repeated key the last one wins.
    app.add_option_function<std::vector<std::string>>(
           "--document",
           [this](const std::vector<std::string>& items) {
               for (const std::string& item : items)
                   if (auto p = ParseDocument(item))
                       document[p->first] = p->second;
           },
           "A member of the switch document, KEY=true|false; repeatable")
        ->check(validator(&ParseDocument, "KEY=true|false"))
        ->type_size(1)
        ->allow_extra_args(false);
    // Only the stall of the entry is written, so a status given for the same path by the file or
    // by --endpoint-status is kept.
    app.add_option_function<std::vector<std::string>>(
           "--endpoint-stall",
           [this](const std::vector<std::string>& items) {
               for (const std::string& item : items)
                   if (auto p = ParseStall(item))
                       endpoints[p->first].stall = p->second;
           },
           "Seconds one endpoint waits, PATH=SECONDS; repeatable")
        ->check(validator(&ParseStall, "PATH=SECONDS with a served PATH"))
        ->type_size(1)
        ->allow_extra_args(false);
    app.add_option_function<std::vector<std::string>>(
           "--endpoint-status",
           [this](const std::vector<std::string>& items) {
               for (const std::string& item : items)
                   if (auto p = ParseStatus(item))
                       endpoints[p->first].status = p->second;
           },
           "HTTP status of one endpoint, PATH=CODE; repeatable")
        ->check(validator(&ParseStatus, "PATH=CODE with a served PATH"))
        ->type_size(1)
        ->allow_extra_args(false);
}

}  // namespace KAV::DevServices
