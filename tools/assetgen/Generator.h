#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

// One family of generated assets (the stage loops, the effect clips...).
// Each family lives in its own .cpp file and registers itself with a static
// GeneratorRegistration; main() runs every family in name order.
struct Generator {
    std::string name;
    // Writes the family's files under `resources` (the Resources folder the
    // game searches); false on failure, with a line on stderr.
    bool (*run)(const std::filesystem::path& resources);
};

std::vector<Generator>& Generators();

struct GeneratorRegistration {
    GeneratorRegistration(std::string name, bool (*run)(const std::filesystem::path&)) {
        Generators().push_back({std::move(name), run});
    }
};

}  // namespace assetgen
