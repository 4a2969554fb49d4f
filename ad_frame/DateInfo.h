#pragma once

#include <string>

#include "ad_frame/SerializableDateTime.h"

namespace KAV::ADFrame {

// One special date: the day, its text for display, and the ad type enforced
// on it (0: none).
struct DateInfo {
    SerializableDateTime date;
    std::string dateTime;  // "yyyy-MM-dd"
    int type = 0;

    // Sets the text from `date_` ("yyyy-MM-dd"); `date` stays as it is.
    void SetDateFromString(const SerializableDateTime& date_);
    const std::string& GetDateString() const { return dateTime; }

    // "yyyy-MM-dd" of the six components as they are.
    static std::string Format(const SerializableDateTime& date);
};

}  // namespace KAV::ADFrame
