/*
 * Gives the package kinds their text for the log and registers the same names for data.
 */
#include "ad_frame/PackType.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

std::string_view ToString(PackType value) {
    switch (value) {
        case PackType::正常包:
            return "正常包";
        case PackType::买量包:
            return "买量包";
    }
    // Only a cast number such as 2 gets here.
    return "?";
}

KAV_REGISTER_ENUM(PackType, "PackType",
                  {{"正常包", PackType::正常包}, {"买量包", PackType::买量包}});

}  // namespace KAV::ADFrame
