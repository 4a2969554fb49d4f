#pragma once

#include <cstdint>

namespace KAV {

// Which contact of a pickup trigger fires it. Only Enter does anything.
enum class TriggerType : std::int32_t { Stay = 0, Enter = 1, Exit = 2 };

}  // namespace KAV
