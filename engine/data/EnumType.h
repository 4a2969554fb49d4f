#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

// The names an enumeration is written with in data files.
struct EnumType {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<std::pair<std::string, long long>> values;  // in registration order

    std::optional<long long> ValueOf(std::string_view valueName) const {
        for (const auto& [n, v] : values)
            if (n == valueName)
                return v;
        return std::nullopt;
    }
};

}  // namespace engine
