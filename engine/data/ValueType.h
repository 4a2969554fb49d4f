#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/BoundEvent.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"

namespace engine {

// The kinds of value a data file can give a field.
enum class ValueKind {
    Int,
    Float,
    Double,
    Bool,
    Text,
    Vec2,
    Vec3,
    Vec4,
    Color,
    Enum,          // a registered enumeration, written by name
    List,          // std::vector of any kind
    ObjectRef,     // Ref<SceneObject>: a path from the file's root
    ComponentRef,  // Ref<T>, T a component type: a path, or a path and a component type
    AssetRef,      // std::shared_ptr<T>, T an Asset: a resource path
    Record,        // a registered plain struct, written as an object of fields
    Event,         // BoundEvent: a list of calls
};

// How the data layer reads and writes one C++ field type without knowing it:
// the few operations its kind needs, as plain functions. Made once per type
// by TypeOf<T>(); the reading itself lives in the data layer's sources, so
// registering a type costs a component's source file no JSON code at all.
struct ValueType {
    ValueKind kind = ValueKind::Int;
    // Enum, Record: the registered type that describes the values (looked up
    // when a file is read, so registrations may come in any order).
    // ComponentRef: the component type referred to. AssetRef: the asset type.
    std::type_index described = typeid(void);

    // Enum.
    void (*setEnum)(void* slot, long long value) = nullptr;

    // List.
    const ValueType* element = nullptr;
    std::size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, std::size_t size) = nullptr;
    void* (*at)(void* list, std::size_t index) = nullptr;  // null for std::vector<bool>
    void (*setBool)(void* list, std::size_t index, bool value) = nullptr;  // std::vector<bool> only

    // ObjectRef, ComponentRef.
    Trackable* (*target)(const void* slot) = nullptr;
    void (*retarget)(void* slot, Trackable* target) = nullptr;
    bool (*fits)(const Component& component) = nullptr;  // ComponentRef

    // AssetRef: false when the asset is not of the field's type.
    bool (*setAsset)(void* slot, std::shared_ptr<Asset> asset) = nullptr;

    // True when values of this type may hold references into a scene (which
    // Instantiate has to point into the copy).
    bool MayHoldReferences() const {
        switch (kind) {
            case ValueKind::ObjectRef:
            case ValueKind::ComponentRef:
            case ValueKind::Event:
            case ValueKind::Record:
                return true;
            case ValueKind::List:
                return element->MayHoldReferences();
            default:
                return false;
        }
    }
};

template <class T>
const ValueType& TypeOf();

namespace detail {

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
struct VectorOf {
    static constexpr bool value = false;
};
template <class E, class A>
struct VectorOf<std::vector<E, A>> {
    static constexpr bool value = true;
    using Element = E;
};

template <class T>
struct RefOf {
    static constexpr bool value = false;
};
template <class U>
struct RefOf<Ref<U>> {
    static constexpr bool value = true;
    using Target = U;
};

template <class T>
struct SharedOf {
    static constexpr bool value = false;
};
template <class U>
struct SharedOf<std::shared_ptr<U>> {
    static constexpr bool value = true;
    using Target = U;
};

inline ValueType KindOnly(ValueKind kind) {
    ValueType type;
    type.kind = kind;
    return type;
}

template <class T>
ValueType ListType() {
    using E = typename VectorOf<T>::Element;
    ValueType type = KindOnly(ValueKind::List);
    type.element = &TypeOf<E>();
    type.size = [](const void* list) { return static_cast<const T*>(list)->size(); };
    type.resize = [](void* list, std::size_t n) { static_cast<T*>(list)->resize(n); };
    if constexpr (std::is_same_v<E, bool>)
        type.setBool = [](void* list, std::size_t i, bool v) { (*static_cast<T*>(list))[i] = v; };
    else
        type.at = [](void* list, std::size_t i) -> void* { return &(*static_cast<T*>(list))[i]; };
    return type;
}

template <class T>
ValueType RefType() {
    using U = typename RefOf<T>::Target;
    ValueType type;
    if constexpr (std::is_same_v<U, SceneObject>) {
        type.kind = ValueKind::ObjectRef;
    } else {
        static_assert(std::is_base_of_v<Component, U>,
                      "a Ref field refers to a SceneObject or to a component type");
        type.kind = ValueKind::ComponentRef;
        type.fits = [](const Component& c) { return dynamic_cast<const U*>(&c) != nullptr; };
    }
    type.described = typeid(U);
    type.target = [](const void* slot) -> Trackable* { return static_cast<const T*>(slot)->Get(); };
    type.retarget = [](void* slot, Trackable* t) {
        static_cast<T*>(slot)->Reset(dynamic_cast<U*>(t));
    };
    return type;
}

template <class T>
ValueType AssetType() {
    using U = typename SharedOf<T>::Target;
    static_assert(std::is_base_of_v<Asset, U>,
                  "a std::shared_ptr field holds an asset type (derived from engine::Asset)");
    ValueType type = KindOnly(ValueKind::AssetRef);
    type.described = typeid(U);
    type.setAsset = [](void* slot, std::shared_ptr<Asset> asset) {
        auto typed = std::dynamic_pointer_cast<U>(std::move(asset));
        if (!typed)
            return false;
        *static_cast<T*>(slot) = std::move(typed);
        return true;
    };
    return type;
}

template <class T>
ValueType MakeValueType() {
    if constexpr (std::is_same_v<T, int>)
        return KindOnly(ValueKind::Int);
    else if constexpr (std::is_same_v<T, float>)
        return KindOnly(ValueKind::Float);
    else if constexpr (std::is_same_v<T, double>)
        return KindOnly(ValueKind::Double);
    else if constexpr (std::is_same_v<T, bool>)
        return KindOnly(ValueKind::Bool);
    else if constexpr (std::is_same_v<T, std::string>)
        return KindOnly(ValueKind::Text);
    else if constexpr (std::is_same_v<T, glm::vec2>)
        return KindOnly(ValueKind::Vec2);
    else if constexpr (std::is_same_v<T, glm::vec3>)
        return KindOnly(ValueKind::Vec3);
    else if constexpr (std::is_same_v<T, glm::vec4>)
        return KindOnly(ValueKind::Vec4);
    else if constexpr (std::is_same_v<T, Color>)
        return KindOnly(ValueKind::Color);
    else if constexpr (std::is_same_v<T, BoundEvent>)
        return KindOnly(ValueKind::Event);
    else if constexpr (std::is_enum_v<T>) {
        ValueType type = KindOnly(ValueKind::Enum);
        type.described = typeid(T);
        type.setEnum = [](void* slot, long long v) { *static_cast<T*>(slot) = static_cast<T>(v); };
        return type;
    } else if constexpr (VectorOf<T>::value)
        return ListType<T>();
    else if constexpr (RefOf<T>::value)
        return RefType<T>();
    else if constexpr (SharedOf<T>::value)
        return AssetType<T>();
    else if constexpr (std::is_class_v<T> && !std::is_polymorphic_v<T>) {
        static_assert(std::is_default_constructible_v<T>,
                      "a record used as a field needs a default constructor");
        ValueType type = KindOnly(ValueKind::Record);
        type.described = typeid(T);
        return type;
    } else {
        static_assert(
            kAlwaysFalse<T>,
            "this field type cannot be loaded: use int, float, double, bool, std::string, "
            "glm::vec2/3/4, engine::Color, a registered enum, std::vector of those, "
            "Ref<SceneObject>, Ref<component>, std::shared_ptr<asset>, BoundEvent or a registered "
            "record");
        return {};
    }
}

}  // namespace detail

// The description of field type T; one per type for the whole program.
template <class T>
const ValueType& TypeOf() {
    static const ValueType type = detail::MakeValueType<T>();
    return type;
}

}  // namespace engine
