#include "engine/net/Json.h"

namespace engine {

namespace {

// True when arrays and objects nest deeper than `limit` outside strings. A
// cheap pass before parsing, so a megabyte of '[' never becomes a value.
bool NestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

template <class J>
std::optional<J> Parse(std::string_view text, std::size_t maxBytes) noexcept {
    if (text.size() > maxBytes || NestsDeeperThan(text, Json::kMaxDepth))
        return std::nullopt;
    try {
        J value = J::parse(text, nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded())
            return std::nullopt;
        return value;
    } catch (...) {
        // Parse errors are reported as discarded; only out of memory lands here.
        return std::nullopt;
    }
}

template <class J>
std::string DumpText(const J& value, int indent) noexcept {
    try {
        return value.dump(indent, ' ', false, J::error_handler_t::replace);
    } catch (...) {
        return "null";
    }
}

}  // namespace

std::optional<nlohmann::json> Json::ParseOrNone(std::string_view text,
                                                std::size_t maxBytes) noexcept {
    return Parse<nlohmann::json>(text, maxBytes);
}

std::optional<JsonRecord> Json::ParseRecordOrNone(std::string_view text,
                                                  std::size_t maxBytes) noexcept {
    return Parse<JsonRecord>(text, maxBytes);
}

std::string Json::Dump(const nlohmann::json& value, int indent) noexcept {
    return DumpText(value, indent);
}

std::string Json::Dump(const JsonRecord& value, int indent) noexcept {
    return DumpText(value, indent);
}

}  // namespace engine
