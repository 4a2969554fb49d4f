// Feeds arbitrary command lines to the game's flag parser, one argument a
// line (up to kMaxArguments): whatever it is given, kav-game either stops
// with an exit code and a message or starts with every value within what
// it can mean, and never crashes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostOptions.h"

namespace {

constexpr std::size_t kMaxArguments = 16;

bool WithinLimits(const KAV::Host::HostOptions& o) {
    if (o.frameTime <= 0.0 || o.frameTime > 1.0 || o.scene < 0)
        return false;
    if (o.seconds && !(*o.seconds >= 0.0))
        return false;
    if (o.exportTake && (*o.exportTake < 1 || o.exportOut.empty() || !o.headless))
        return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments{"kav-game"};
    while (!input.empty() && arguments.size() <= kMaxArguments) {
        const std::size_t end = input.find('\n');
        arguments.emplace_back(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    KAV::Host::HostOptions options;
    if (!options.Parse(static_cast<int>(arguments.size()), argv.data()) && !WithinLimits(options))
        __builtin_trap();
    return 0;
}
