#pragma once

#include <string>
#include <utility>
#include <variant>

#include "shell/CompareType.h"

namespace KAV {

// An annotation on a data asset's field for the editor: the field is shown
// only while the controlling field `field` compares with the value(s) as
// `compareType` says. No game code reads it.
struct PropertyActiveAttribute {
    using Value = std::variant<std::monostate, bool, int, float, std::string>;

    std::string field;
    CompareType compareType = CompareType::Equal;
    Value compareValue;
    Value compareValue1;

    PropertyActiveAttribute(std::string fieldName, CompareType type, Value value)
        : field(std::move(fieldName)), compareType(type), compareValue(std::move(value)) {}
    PropertyActiveAttribute(std::string fieldName, CompareType type, Value value, Value value1)
        : field(std::move(fieldName)),
          compareType(type),
          compareValue(std::move(value)),
          compareValue1(std::move(value1)) {}
};

}  // namespace KAV
