#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Builds the JSON pointers that fault reports name (RFC 6901: "~" is written
// "~0" and "/" is written "~1" inside a key).
class JsonPointer {
public:
    static std::string Child(const std::string& at, std::string_view key) {
        std::string out = at + "/";
        for (char c : key) {
            if (c == '~')
                out += "~0";
            else if (c == '/')
                out += "~1";
            else
                out += c;
        }
        return out;
    }
    static std::string Child(const std::string& at, std::size_t index) {
        return at + "/" + std::to_string(index);
    }
};

}  // namespace engine
