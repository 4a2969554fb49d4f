/*
 * Gives the native ad placements their text for the log and registers the same names with the
 * engine's data layer.
 */
#include "ad_frame/NativeType.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

std::string_view ToString(NativeType value) {
    switch (value) {
        case NativeType::Other:
            return "Other";
        case NativeType::Pause:
            return "Pause";
        case NativeType::Result:
            return "Result";
    }
    // Reached only by a number outside the enumerators, such as 3.
    return "?";
}

KAV_REGISTER_ENUM(NativeType, "NativeType",
                  {{"Other", NativeType::Other},
                   {"Pause", NativeType::Pause},
                   {"Result", NativeType::Result}});

}  // namespace KAV::ADFrame
