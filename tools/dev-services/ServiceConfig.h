#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace KAV::DevServices {

// What the local stand-ins for the outside services answer: set by a TOML
// file (--config) and then by flags, so the flags win.
//
//   port = 0                         --port             0: a free port
//   place = "浙江省温州市 电信"       --place            the IP-location answer
//   switch_body = "GG3GD1"           --switch-body      /api/index/params
//   buy_user = true                  --buy-user         /api/ answers code 1 / 0
//   config_answer = "<html>"         --config-answer    /api/ answers this text instead
//   stall = 0.0                      --stall            seconds before every answer
//   status = 200                     --status           status of every answer
//   body_bytes = 0                   --body-bytes       every answer this long (0: as is)
//   garbage = false                  --garbage          every answer bytes no service sends
//   [document]                       --document hw=false (repeatable)
//   oppo = true   vivo = true   honor = true   hw = true
//   [endpoints."/getIp"]             --endpoint-stall /getIp=5, --endpoint-status /getIp=500
//   stall = 5.0   status = 500
struct ServiceConfig {
    struct Endpoint {
        std::optional<double> stall;
        std::optional<int> status;
    };

    int port = 0;
    std::string place = "浙江省温州市 电信";
    std::string switchBody = "GG3GD1";
    bool buyUser = true;
    // The whole body of /api/ when set (a broken answer, for instance);
    // otherwise {"code":1 or 0,"status":0} from buyUser.
    std::optional<std::string> configAnswer;
    double stall = 0.0;
    int status = 200;
    // A service gone wrong: an answer far larger than any the game asks
    // for (the usual body, then spaces), or bytes that are no answer at all
    // (kGarbageBytes of them unless bodyBytes says otherwise).
    std::size_t bodyBytes = 0;
    bool garbage = false;
    static constexpr std::size_t kMaxBodyBytes = std::size_t{1} << 30;
    static constexpr std::size_t kGarbageBytes = 4096;
    std::map<std::string, bool> document{
        {"oppo", true}, {"vivo", true}, {"honor", true}, {"hw", true}};
    std::map<std::string, Endpoint> endpoints;

    // The endpoints served, in the order the log and --help name them.
    static const std::vector<std::string>& Paths();

    // The body of the reporting server's configuration endpoint, "/api/".
    std::string ConfigAnswer() const;

    double StallFor(const std::string& path) const;
    int StatusFor(const std::string& path) const;

    // Reads a TOML file; false with the reason in `error` when it cannot.
    bool LoadFile(const std::string& path, std::string& error);
    // --config is read first by the caller; the rest go on top.
    void AddOptions(CLI::App& app, std::string& configPath);

    static std::optional<std::pair<std::string, double>> ParseStall(std::string_view text);
    static std::optional<std::pair<std::string, int>> ParseStatus(std::string_view text);
    static std::optional<std::pair<std::string, bool>> ParseDocument(std::string_view text);
};

}  // namespace KAV::DevServices
