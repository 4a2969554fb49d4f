/*
 * Gives the age ratings their text for the log and registers the same names with the engine's data
 * layer.
 */
#include "ad_frame/Age.h"

#include "engine/data/Registration.h"

namespace KAV::ADFrame {

std::string_view ToString(Age value) {
    // The values are positions, not ages: 1 gives "Age_12", while a number cast from 8 matches no
    // case and gives "?".
    switch (value) {
        case Age::Age_8:
            return "Age_8";
        case Age::Age_12:
            return "Age_12";
        case Age::Age_16:
            return "Age_16";
    }
    return "?";
}

KAV_REGISTER_ENUM(Age, "Age",
                  {{"Age_8", Age::Age_8}, {"Age_12", Age::Age_12}, {"Age_16", Age::Age_16}});

}  // namespace KAV::ADFrame
