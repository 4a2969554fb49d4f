/*
 * Walks the registered fields of copied components and swaps references to originals for
 * references to their copies. Apply starts from the clone map's component pairs, and Remap
 * recurses through lists and records until it reaches references or events.
 */
#include "engine/data/CloneRemap.h"

#include "engine/core/CloneMap.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

void CloneRemap::Apply(const CloneMap& clones) {
    const TypeRegistry& registry = TypeRegistry::Instance();
    for (const auto& [original, copy] : clones.Components()) {
        // The lookup uses the copy's dynamic type, and self then gives the address the field slots
        // are computed from.
        const ComponentType* type = registry.ComponentOf(typeid(*copy));
        if (!type)
            continue;
        registry.ForEachField(*type, type->self(*copy),
                              [&clones](const FieldInfo& field, void* slot) {
                                  if (field.type->MayHoldReferences())
                                      Remap(*field.type, slot, clones);
                              });
    }
}

void CloneRemap::Remap(const ValueType& type, void* slot, const CloneMap& clones) {
    switch (type.kind) {
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
            // A target outside the copied tree has no clone, so the slot keeps what it holds.
            if (Trackable* copy = clones.CloneOf(type.target(slot)))
                type.retarget(slot, copy);
            break;
        case ValueKind::Event:
            static_cast<BoundEvent*>(slot)->RetargetCalls(
                [&clones](const Trackable* t) { return t ? clones.CloneOf(t) : nullptr; });
            break;
        case ValueKind::List:
            // Asking the element type first spares a walk over lists, such as plain numbers, that
            // cannot hold a reference.
            if (!type.at || !type.element->MayHoldReferences())
                break;
            for (std::size_t i = 0, n = type.size(slot); i < n; ++i)
                Remap(*type.element, type.at(slot, i), clones);
            break;
        case ValueKind::Record:
            // A record nested in a list or another record comes back through here, so depth
            // follows the data's own nesting.
            if (const RecordType* record = TypeRegistry::Instance().RecordOf(type.described))
                TypeRegistry::Instance().ForEachField(*record, slot,
                                                      [&clones](const FieldInfo& f, void* s) {
                                                          if (f.type->MayHoldReferences())
                                                              Remap(*f.type, s, clones);
                                                      });
            break;
        default:
            break;
    }
}

}  // namespace engine
