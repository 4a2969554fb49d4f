#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace KAV::Host {

// Checks of numeric flag values that say what is wanted as a person would
// ("must be a number ≥ 0"), where CLI11's own print their bounds in full.
// A refusal reads "--flag must be ..." once HostOptions has put the flag
// in front of it.
struct FlagCheck {
    // A finite number from `min` (left out when `minOpen`) to `max`;
    // `rule` is how the flag's help and refusals describe it.
    static CLI::Validator Number(std::string rule, double min, bool minOpen, double max);
    // A whole number from `min` to `max`.
    static CLI::Validator WholeNumber(std::string rule, long long min, long long max);
    // Turns CLI11's "--flag: must be ..." into "--flag must be ...".
    static std::string Readable(std::string message);
};

}  // namespace KAV::Host
