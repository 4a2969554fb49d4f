#pragma once

#include <string_view>

namespace KAV::ADFrame {

// Kind of package: a normal one, or one distributed through paid user
// acquisition (bought traffic).
enum class PackType : int {
    正常包 = 0,
    买量包 = 1,
};

// The enumerator's name, as the log writes it.
std::string_view ToString(PackType value);

}  // namespace KAV::ADFrame
