/*
 * Builds CLI11 validators that parse a flag's whole text, then test its range; an empty string
 * accepts, any other is the refusal. Refusals open with kMust, which Readable also searches for,
 * so the two must stay in step.
 */
#include "host/FlagCheck.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace KAV::Host {

namespace {

constexpr const char* kMust = "must be ";

bool ParseFinite(const std::string& text, double& out) {
    char* stop = nullptr;
    out = std::strtod(text.c_str(), &stop);
    // The stop test refuses "5x"; isfinite refuses "nan", "inf" and overflow such as "1e999",
    // which strtod parses.
    return !text.empty() && stop == text.c_str() + text.size() && std::isfinite(out);
}

}  // namespace

CLI::Validator FlagCheck::Number(std::string rule, double min, bool minOpen, double max) {
    return CLI::Validator(
        [rule, min, minOpen, max](std::string& text) -> std::string {
            double value = 0.0;
            if (!ParseFinite(text, value))
                return kMust + rule + " (\"" + text + "\" is not a number)";
            if (value < min || (minOpen && value == min) || value > max)
                return kMust + rule + " (got " + text + ")";
            return {};
        },
        "NUMBER");
}

CLI::Validator FlagCheck::WholeNumber(std::string rule, long long min, long long max) {
    return CLI::Validator(
        [rule, min, max](std::string& text) -> std::string {
            long long value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            // Too many digits gives result_out_of_range, not invalid_argument, so an overflowing
            // number gets the range refusal below.
            if (text.empty() || stop != end || error == std::errc::invalid_argument)
                return kMust + rule + " (\"" + text + "\" is not a whole number)";
            if (error != std::errc() || value < min || value > max)
                return kMust + rule + " (got " + text + ")";
            return {};
        },
        "N");
}

std::string FlagCheck::Readable(std::string message) {
    const std::string joint = std::string(": ") + kMust;
    const std::size_t at = message.find(joint);
    // In "--seconds: must be", the joint is at 9 and its two characters ": " become one space;
    // other messages pass unchanged.
    if (at != std::string::npos && message.starts_with("--"))
        message.replace(at, 2, " ");
    return message;
}

}  // namespace KAV::Host
