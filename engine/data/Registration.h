/*
 * Turns a chain of builder calls into the type descriptions the registry stores, wrapping member
 * pointers in functions that take a void* or a Component&. A Registration<T> gathers name, fields,
 * bases and operations; a registrar then empties it with one of the Take functions and passes the
 * result to TypeRegistry::Instance(). The macros define registrars at namespace scope, so this
 * runs during static initialisation, in no fixed order across source files. A member of an
 * unrelated class or an operation with two arguments stops compilation and never reaches the
 * registry.
 */
#pragma once

// Registering a type for data files, next to the type's definition (in its
// .cpp), with one declaration:
//
//   KAV_REGISTER(Character, "Character",
//       .Field("characterId", &Character::characterId)
//       .Field("tipMenu", &Character::tipMenu)
//       .Operation("MuteToggle", &Character::MuteToggle)
//       .Operation("SetVolume", &Character::SetVolume));
//
//   KAV_REGISTER_RECORD(AdSlot, "AdSlot", .Field("id", &AdSlot::id));
//   KAV_REGISTER_DATA_ASSET(AdParamSO, "AdParamSO", .Field("slots", &AdParamSO::slots));
//   KAV_REGISTER_ENUM(NativeType, "NativeType", {{"Other", 0}, {"Pause", 1}});
//
// `.Extends<Base>()` gives a type the fields and operations of a registered
// type it derives from. docs/data-files.md lists the field kinds.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/data/TypeRegistry.h"
#include "engine/data/ValueType.h"

namespace engine {

namespace detail {

// Const and reference are stripped first, so `const std::string&` and `std::string` both give
// Text. After that the match is exact: `long` or `unsigned` is not taken for Int but refused at
// compile time.
template <class P>
constexpr ArgumentKind ArgumentKindOf() {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, int>)
        return ArgumentKind::Int;
    else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>)
        return ArgumentKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ArgumentKind::Text;
    else if constexpr (std::is_same_v<D, bool>)
        return ArgumentKind::Bool;
    else if constexpr (std::is_same_v<D, SceneObject*> || std::is_same_v<D, const SceneObject*> ||
                       std::is_same_v<D, Ref<SceneObject>>)
        return ArgumentKind::Object;
    else {
        // The condition depends on P, so it is judged only when a type falls through to this
        // branch.
        static_assert(kAlwaysFalse<P>,
                      "a bindable operation takes nothing or one int, float, double, bool, "
                      "std::string (or string_view), SceneObject* or Ref<SceneObject>");
        return ArgumentKind::None;
    }
}

// Calls `call` with the argument as parameter type P; nothing happens when
// the argument holds another kind (the loader never lets that through).
template <class P, class Call>
void WithArgument(const BoundEvent::Argument& argument, Call&& call) {
    using D = std::remove_cvref_t<P>;
    constexpr ArgumentKind kind = ArgumentKindOf<P>();
    if constexpr (kind == ArgumentKind::Int) {
        if (const int* v = std::get_if<int>(&argument))
            call(*v);
    } else if constexpr (kind == ArgumentKind::Float) {
        // An argument stores a float for both floating-point types; a double parameter gets that
        // float widened.
        if (const float* v = std::get_if<float>(&argument))
            call(static_cast<D>(*v));
    } else if constexpr (kind == ArgumentKind::Text) {
        // For a string_view parameter, D(*v) is a view into the string held by the argument, so
        // the operation must not keep it beyond the call. For std::string it is a copy.
        if (const std::string* v = std::get_if<std::string>(&argument))
            call(D(*v));
    } else if constexpr (kind == ArgumentKind::Bool) {
        if (const bool* v = std::get_if<bool>(&argument))
            call(*v);
    } else {
        // A Ref parameter gets the reference as stored. A pointer parameter gets the result of
        // Get(), asked anew on each call and not fixed at load time.
        if (const auto* v = std::get_if<Ref<SceneObject>>(&argument)) {
            if constexpr (std::is_same_v<D, Ref<SceneObject>>)
                call(*v);
            else
                call(v->Get());
        }
    }
}

}  // namespace detail

// Collects what one type registers; a registrar hands it to the registry.
template <class T>
class Registration {
public:
    explicit Registration(std::string_view name) {
        record_.name = std::string(name);
        record_.type = typeid(T);
    }

    // Owner is deduced from the member pointer and may be a base of T: `&Derived::x` has the type
    // of a Base member when x is declared in Base. The check therefore asks for a base and not for
    // T itself.
    template <class M, class Owner>
    Registration& Field(std::string_view name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>, "Field: the member belongs to another type");
        static_assert(!std::is_function_v<M>,
                      "Field takes a data member; operations go in Operation");
        // The void* must have been made from a T*, because casting it back from any other type
        // could give a wrong address. The result points at the field inside the instance, so
        // writing through it changes the instance.
        record_.fields.push_back({std::string(name), &TypeOf<M>(), [member](void* self) -> void* {
                                      return &(static_cast<T*>(self)->*member);
                                  }});
        return *this;
    }

    // The generic lambda hides the parameter types, so P is handed to AddOperation explicitly.
    // Whatever the member function returns is dropped.
    template <class R, class Owner, class... P>
    Registration& Operation(std::string_view name, R (Owner::*fn)(P...)) {
        return AddOperation<P...>(name, [fn](T& self, auto&&... args) { (self.*fn)(args...); });
    }
    // A pointer to a const member function is a different type, which the overload above does not
    // match.
    template <class R, class Owner, class... P>
    Registration& Operation(std::string_view name, R (Owner::*fn)(P...) const) {
        return AddOperation<P...>(name, [fn](T& self, auto&&... args) { (self.*fn)(args...); });
    }

    // Only the identity of Base is recorded. The registry looks it up when a field or operation is
    // searched, so Base may register after T.
    template <class Base>
    Registration& Extends() {
        static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>,
                      "Extends<Base>: T must derive from Base");
        // The void* is turned into a T* before the conversion to Base*, so that the compiler can
        // adjust the address when Base does not start where T does. The lambda captures nothing,
        // which lets it convert to the plain function pointer in BaseInfo.
        record_.bases.push_back({typeid(Base), [](void* self) -> void* {
                                     return static_cast<Base*>(static_cast<T*>(self));
                                 }});
        return *this;
    }

    // Moves the description out, as the other Take functions do, so a Registration can be taken
    // from only once.
    RecordType TakeRecord() { return std::move(record_); }

    ComponentType TakeComponent() {
        static_assert(std::is_base_of_v<Component, T>, "KAV_REGISTER takes a component type");
        ComponentType type;
        // Fills just the RecordType part of the component description; the rest is set below.
        static_cast<RecordType&>(type) = std::move(record_);
        // An abstract type, or one without a default constructor, is registered without a create
        // function. Other types can still extend it.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            type.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        // The component must really be a T. The resulting pointer is the form that the field slots
        // and upcasts of T expect.
        type.self = [](Component& c) -> void* { return static_cast<T*>(&c); };
        type.hooks = HooksOf<T>();
        type.cloner = &detail::CloneAs<T>;
        type.operations = std::move(operations_);
        return type;
    }

    DataAssetType TakeDataAsset() {
        static_assert(std::is_base_of_v<Asset, T>,
                      "KAV_REGISTER_DATA_ASSET takes a type derived from engine::Asset");
        // There is no way round a missing constructor here as there is for components: `create`
        // below is set unconditionally.
        static_assert(std::is_default_constructible_v<T>,
                      "a data asset type needs a default constructor");
        DataAssetType type;
        static_cast<RecordType&>(type) = std::move(record_);
        type.create = []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); };
        type.self = [](Asset& a) -> void* { return static_cast<T*>(&a); };
        return type;
    }

private:
    // The `run` functions cast the component to T themselves. This also holds when a type derived
    // from T inherits the operation, since its instances are T objects too.
    template <class... P, class Call>
    Registration& AddOperation(std::string_view name, Call call) {
        static_assert(std::is_base_of_v<Component, T>, "operations belong to component types");
        static_assert(sizeof...(P) <= 1, "a bindable operation takes nothing or one argument");
        OperationInfo op;
        op.name = std::string(name);
        if constexpr (sizeof...(P) == 0) {
            op.run = [call](Component& c, const BoundEvent::Argument&) {
                call(static_cast<T&>(c));
            };
        } else {
            op.argument = detail::ArgumentKindOf<P...>();
            // For an operation taking a double, `argument` is Float, and a stored 0.5f reaches the
            // member function as the double 0.5. If the argument holds another kind, WithArgument
            // does not call the inner lambda.
            op.run = [call](Component& c, const BoundEvent::Argument& argument) {
                detail::WithArgument<P...>(argument,
                                           [&](auto&& value) { call(static_cast<T&>(c), value); });
            };
        }
        operations_.push_back(std::move(op));
        return *this;
    }

    RecordType record_;
    // Kept outside record_ because a RecordType has no place for operations; TakeComponent passes
    // them on.
    std::vector<OperationInfo> operations_;
};

// Enumerator names: {"Other", NativeType::Other} or {"Other", 0}.
template <class E>
struct EnumName {
    // An enumerator picks this constructor, as an exact match for E. A plain number such as 1
    // picks the next one, since an integer does not convert to an enumeration implicitly.
    EnumName(std::string_view n, E v) : name(n), value(static_cast<long long>(v)) {}
    EnumName(std::string_view n, long long v) : name(n), value(v) {}
    std::string name;
    long long value;
};

template <class E>
void RegisterEnum(std::string_view name, std::initializer_list<EnumName<E>> names) {
    static_assert(std::is_enum_v<E>, "RegisterEnum takes an enumeration");
    EnumType type;
    type.name = std::string(name);
    type.type = typeid(E);
    for (const EnumName<E>& n : names)
        type.values.emplace_back(n.name, n.value);
    TypeRegistry::Instance().AddEnum(std::move(type));
}

// The static objects behind the macros: registering happens while the
// program starts. Executables link our libraries whole (see the top-level
// CMakeLists.txt), so a registration nothing else refers to is kept.
template <class T>
struct ComponentRegistrar {
    // A chain of builder calls ends in a reference to a temporary, so `r` is a copy made while
    // that temporary lives, and the Take call may empty it.
    explicit ComponentRegistrar(Registration<T> r) {
        TypeRegistry::Instance().AddComponent(r.TakeComponent());
    }
};
template <class T>
struct RecordRegistrar {
    explicit RecordRegistrar(Registration<T> r) {
        TypeRegistry::Instance().AddRecord(r.TakeRecord());
    }
};
template <class T>
struct DataAssetRegistrar {
    explicit DataAssetRegistrar(Registration<T> r) {
        TypeRegistry::Instance().AddDataAsset(r.TakeDataAsset());
    }
};
template <class E>
struct EnumRegistrar {
    EnumRegistrar(std::string_view name, std::initializer_list<EnumName<E>> names) {
        RegisterEnum<E>(name, names);
    }
};

}  // namespace engine

#define KAV_DATA_CONCAT_INNER(a, b) a##b
#define KAV_DATA_CONCAT(a, b) KAV_DATA_CONCAT_INNER(a, b)
// The unnamed namespace keeps equal line numbers in different source files apart, but two
// registrations in one file need different lines. The variable arguments, commas included, land
// directly behind the Registration as member calls. The final static_assert takes up the semicolon
// written after the macro.
#define KAV_DATA_REGISTRAR(Registrar, Type, name, ...)                                           \
    namespace {                                                                                  \
    [[maybe_unused]] const ::engine::Registrar<Type> KAV_DATA_CONCAT(kavRegistration, __LINE__){ \
        ::engine::Registration<Type>(name) __VA_ARGS__};                                         \
    }                                                                                            \
    static_assert(true, "")

// A component type: placed by data files, its fields loaded, its operations
// callable from editor-bound events.
#define KAV_REGISTER(Type, name, ...) \
    KAV_DATA_REGISTRAR(ComponentRegistrar, Type, name, __VA_ARGS__)
// A plain struct used by value (or in lists) inside other types' fields.
#define KAV_REGISTER_RECORD(Type, name, ...) \
    KAV_DATA_REGISTRAR(RecordRegistrar, Type, name, __VA_ARGS__)
// A record that is also an Asset, loaded by resource path.
#define KAV_REGISTER_DATA_ASSET(Type, name, ...) \
    KAV_DATA_REGISTRAR(DataAssetRegistrar, Type, name, __VA_ARGS__)
// The names of an enumeration's values in data files.
#define KAV_REGISTER_ENUM(Type, name, ...) \
    KAV_DATA_ENUM_REGISTRAR(KAV_DATA_CONCAT(kavRegistration, __LINE__), Type, name, __VA_ARGS__)
// The preprocessor splits a braced list at its commas; __VA_ARGS__ puts the pieces back together
// as one initializer list.
#define KAV_DATA_ENUM_REGISTRAR(variable, Type, name, ...)                            \
    namespace {                                                                       \
    [[maybe_unused]] const ::engine::EnumRegistrar<Type> variable{name, __VA_ARGS__}; \
    }                                                                                 \
    static_assert(true, "")
