#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/FaultList.h"

namespace engine {

// Reads one data file as JSON. Never throws: a file that cannot be read or
// is not JSON gives none and a fault.
class JsonFile {
public:
    static std::optional<nlohmann::json> Read(const std::string& file, FaultList& faults);
    static std::optional<nlohmann::json> Parse(const std::string& text, const std::string& file,
                                               FaultList& faults);

    // Data files are small; anything bigger is not one of ours.
    static constexpr std::size_t kMaxBytes = 64u << 20;
};

}  // namespace engine
