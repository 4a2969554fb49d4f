#include "host/AssetCheck.h"
#include "host/GameHost.h"
#include "host/HostOptions.h"

int main(int argc, char** argv) {
    KAV::Host::HostOptions options;
    if (auto exitCode = options.Parse(argc, argv))
        return *exitCode;
    if (options.checkAssets)
        return KAV::Host::AssetCheck(*options.checkAssets).Run();
    KAV::Host::GameHost host(std::move(options));
    return host.Run();
}
