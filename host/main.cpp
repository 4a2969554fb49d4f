#include "host/AssetCheck.h"
#include "host/GameHost.h"
#include "host/HostOptions.h"

// Under the sanitizer build, the leak check at exit leaves out what D-Bus
// keeps for the life of the process (SDL's video start opens it, display or
// not): it is the system library's, not the game's. Other builds ignore this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    KAV::Host::HostOptions options;
    if (auto exitCode = options.Parse(argc, argv))
        return *exitCode;
    if (options.checkAssets)
        return KAV::Host::AssetCheck(*options.checkAssets).Run();
    KAV::Host::GameHost host(std::move(options));
    return host.Run();
}
