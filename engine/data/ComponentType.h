#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/BoundEvent.h"
#include "engine/core/Component.h"
#include "engine/data/RecordType.h"

namespace engine {

// What a bindable operation takes: nothing, or one int, float, text, bool or
// object.
enum class ArgumentKind { None, Int, Float, Text, Bool, Object };

// An operation that editor-bound events can call on a component.
struct OperationInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    std::function<void(Component& target, const BoundEvent::Argument& argument)> run;
};

// A component type that data files can place: how to make one, its fields
// and its operations.
struct ComponentType : RecordType {
    // Null for a type that only lends its fields and operations to the types
    // extending it (abstract, or without a default constructor).
    std::unique_ptr<Component> (*create)() = nullptr;
    void* (*self)(Component& component) = nullptr;  // the component as its registered type
    std::uint32_t hooks = 0;
    Component::Cloner cloner = nullptr;
    std::vector<OperationInfo> operations;

    const OperationInfo* OwnOperation(std::string_view operationName) const {
        for (const OperationInfo& op : operations)
            if (op.name == operationName)
                return &op;
        return nullptr;
    }
};

}  // namespace engine
