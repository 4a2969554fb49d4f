#pragma once

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Texts the game stores (saved records, cached answers) keep their members in
// the order they were written, so a saved file reads the same every time and
// diffs stay small.
using JsonRecord = nlohmann::ordered_json;

// Reading JSON that came from outside (servers, files a player can edit)
// without ever throwing. Parsing gives none for anything that is not a whole
// JSON text within the limits; member reads give the caller's fallback for a
// member that is missing or of another type. Types are strict: "12" (a
// string) is not the integer 12, and 12.5 is not an integer. Only GetDouble
// widens, taking integers too, since JSON has one number type.
//
// The member readers take nlohmann::json and JsonRecord alike.
class Json {
public:
    static constexpr std::size_t kMaxTextBytes = 1024 * 1024;
    // Deeper nesting than this is refused: nothing of ours comes close, and
    // printing or copying a value recurses once per level.
    static constexpr int kMaxDepth = 64;

    static std::optional<nlohmann::json> ParseOrNone(std::string_view text,
                                                     std::size_t maxBytes = kMaxTextBytes) noexcept;
    static std::optional<JsonRecord> ParseRecordOrNone(
        std::string_view text, std::size_t maxBytes = kMaxTextBytes) noexcept;

    // The member `key` of an object; null when `object` is not an object or
    // has no such member.
    template <class J>
    static const J* Member(const J& object, std::string_view key) noexcept {
        if (!object.is_object())
            return nullptr;
        const auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // Integers within int's range; anything else gives `fallback`.
    template <class J>
    static int GetInt(const J& object, std::string_view key, int fallback) noexcept {
        const std::optional<std::int64_t> value = Integer(Member(object, key));
        return value && *value >= INT_MIN && *value <= INT_MAX ? static_cast<int>(*value)
                                                               : fallback;
    }
    template <class J>
    static std::int64_t GetInt64(const J& object, std::string_view key,
                                 std::int64_t fallback) noexcept {
        return Integer(Member(object, key)).value_or(fallback);
    }
    // Any finite number.
    template <class J>
    static double GetDouble(const J& object, std::string_view key, double fallback) noexcept {
        const J* m = Member(object, key);
        if (m == nullptr)
            return fallback;
        double value = fallback;
        if (const auto* f = m->template get_ptr<const typename J::number_float_t*>())
            value = *f;
        else if (const auto* u = m->template get_ptr<const typename J::number_unsigned_t*>())
            value = static_cast<double>(*u);
        else if (const auto* i = m->template get_ptr<const typename J::number_integer_t*>())
            value = static_cast<double>(*i);
        return std::isfinite(value) ? value : fallback;
    }
    template <class J>
    static bool GetBool(const J& object, std::string_view key, bool fallback) noexcept {
        const J* m = Member(object, key);
        const auto* b = m ? m->template get_ptr<const typename J::boolean_t*>() : nullptr;
        return b ? *b : fallback;
    }
    template <class J>
    static std::string GetString(const J& object, std::string_view key,
                                 std::string_view fallback) noexcept {
        const J* m = Member(object, key);
        const auto* s = m ? m->template get_ptr<const typename J::string_t*>() : nullptr;
        return s ? *s : std::string(fallback);
    }

    // Compact text (or indented with `indent` spaces). Strings that are not
    // valid UTF-8 are written with U+FFFD in place of the bad bytes instead
    // of failing the save.
    static std::string Dump(const nlohmann::json& value, int indent = -1) noexcept;
    static std::string Dump(const JsonRecord& value, int indent = -1) noexcept;

private:
    template <class J>
    static std::optional<std::int64_t> Integer(const J* m) noexcept {
        if (m == nullptr)
            return std::nullopt;
        // Unsigned first: nlohmann also answers the signed pointer for an
        // unsigned value, reading its bits as signed.
        if (const auto* u = m->template get_ptr<const typename J::number_unsigned_t*>()) {
            if (*u > static_cast<std::uint64_t>(INT64_MAX))
                return std::nullopt;
            return static_cast<std::int64_t>(*u);
        }
        if (const auto* i = m->template get_ptr<const typename J::number_integer_t*>())
            return *i;
        return std::nullopt;
    }
};

}  // namespace engine
