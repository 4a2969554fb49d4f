#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace KAV {

// A logging wrapper: writes any message's text to the debug log, always.
class KAV_Debug {
public:
    KAV_Debug() = delete;

    static void Log(std::string_view _msg) { engine::Log::Info(_msg); }
    static void Log(const char* _msg) { engine::Log::Info(_msg ? _msg : ""); }
    static void Log(const std::string& _msg) { engine::Log::Info(_msg); }
    // Anything else with a text form (numbers, and types with operator<<).
    template <class T>
    static void Log(const T& _msg) {
        std::ostringstream text;
        text << _msg;
        engine::Log::Info(text.str());
    }
};

}  // namespace KAV
