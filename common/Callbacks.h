#pragma once

#include <functional>

namespace KAV {

// An argument-less callback.
using Action = std::function<void()>;
// A callback taking the platform's integer result code; 1 means success.
using ResultCallback = std::function<void(int)>;

}  // namespace KAV
