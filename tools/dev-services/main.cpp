// kav-dev-services: the game's outside services on 127.0.0.1, for playing
// and testing without the internet. Prints the address it serves on as its
// first line, then one line per request, and runs until interrupted.

#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "DevServer.h"
#include "ServiceConfig.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

// Only a flag: the main thread stops the server when it sees it.
void OnSignal(int) {
    stopRequested = 1;
}

// The file named by --config, read before the flags so that they win.
std::string ConfigPath(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--config") == 0 && i + 1 < argc)
            return argv[i + 1];
        if (std::strncmp(argv[i], "--config=", 9) == 0)
            return argv[i] + 9;
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    using KAV::DevServices::DevServer;
    using KAV::DevServices::ServiceConfig;

    ServiceConfig config;
    std::string configPath = ConfigPath(argc, argv);
    if (!configPath.empty()) {
        std::string error;
        if (!config.LoadFile(configPath, error)) {
            std::cerr << "kav-dev-services: " << error << "\n";
            return 2;
        }
    }
    CLI::App app("The game's outside services on 127.0.0.1: " +
                 std::string("/switch, /getIp, /api/index/params, /api/, /api/index/huawei"));
    config.AddOptions(app, configPath);
    CLI11_PARSE(app, argc, argv);

    DevServer server(config, [](const std::string& line) { std::cout << line << std::endl; });
    if (!server.Start()) {
        std::cerr << "kav-dev-services: cannot listen on 127.0.0.1:" << config.port << "\n";
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "kav-dev-services listening on " << server.Base() << std::endl;
    while (!stopRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Stop();
    return 0;
}
