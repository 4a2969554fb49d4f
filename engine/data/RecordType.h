#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/data/ValueType.h"

namespace engine {

// One loadable field: its name in data files, its type, and where it lives
// inside an instance (given the instance as its registered type).
struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    std::function<void*(void* self)> slot;
};

// A registered type this one extends: its fields (and, for components, its
// operations) belong to this one too.
struct BaseInfo {
    std::type_index type = typeid(void);
    void* (*upcast)(void* self) = nullptr;
};

// A type whose instances are read as an object of named fields: plain
// records, and the shared part of component and data-asset types.
struct RecordType {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<BaseInfo> bases;

    const FieldInfo* OwnField(std::string_view fieldName) const {
        for (const FieldInfo& f : fields)
            if (f.name == fieldName)
                return &f;
        return nullptr;
    }
};

}  // namespace engine
