/*
 * Turns JSON values into C++ fields under the guidance of the registry's type descriptions, and
 * records mistakes as faults at a JSON pointer so that reading can go on. ReadFields matches an
 * object's keys to field slots and hands each to Read, which dispatches on the value's kind; lists
 * and records lead back into Read. Component references are stored at once, whereas object
 * references and event calls are queued on the build plan as fixups, since they need the `built`
 * pointer of a planned object. Slots and planned objects must therefore keep their addresses until
 * the fixups have run.
 */
#include "engine/data/ValueReader.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/data/JsonPointer.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

using nlohmann::json;

namespace {

// Builds the name lists at the end of fault texts. An empty list gives "none", so a message reads
// "(fields: none)" instead of ending in an empty pair of brackets.
std::string Joined(const std::vector<std::string>& names) {
    if (names.empty())
        return "none";
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Cuts a text to about `limit` bytes without splitting a UTF-8 character.
std::string Shortened(const std::string& text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t cut = limit;
    // text[cut] is the first byte to be dropped. If it is a continuation byte (binary 10xxxxxx),
    // the cut falls inside a character, so it moves back to that character's lead byte. With limit
    // 40 and a two-byte character at bytes 39 and 40, cut goes from 40 to 39 and the whole
    // character is left out. The dots come on top of the limit.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "...";
}

// Phrases that fit after "takes" in ReadArgument's faults. None leaves the switch and shares the
// final return, which also gives a result for a value outside the enumeration.
const char* KindText(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::Int:
            return "an integer";
        case ArgumentKind::Float:
            return "a number";
        case ArgumentKind::Text:
            return "a text";
        case ArgumentKind::Bool:
            return "true or false";
        case ArgumentKind::Object:
            return "an object path";
        case ArgumentKind::None:
            break;
    }
    return "nothing";
}

// Operations of the object itself, for calls that name no component.
struct ObjectOperation {
    const char* name;
    ArgumentKind argument;
    // Receives the argument as stored in the call; `argument` above tells ReadArgument which
    // alternative to store, so the two must agree.
    void (*run)(SceneObject& object, const BoundEvent::Argument& argument);
};

// The one place to add an object operation: both the lookup and the list of names shown in faults
// walk this table.
constexpr ObjectOperation kObjectOperations[] = {
    {"SetActive", ArgumentKind::Bool,
     [](SceneObject& o, const BoundEvent::Argument& a) {
         // get_if gives null when the argument holds another alternative, and the call then does
         // nothing.
         if (const bool* on = std::get_if<bool>(&a))
             o.SetActive(*on);
     }},
};

const ObjectOperation* FindObjectOperation(std::string_view name) {
    for (const ObjectOperation& op : kObjectOperations)
        if (name == op.name)
            return &op;
    return nullptr;
}

std::vector<std::string> ObjectOperationNames() {
    std::vector<std::string> names;
    for (const ObjectOperation& op : kObjectOperations)
        names.emplace_back(op.name);
    return names;
}

// Walks up the registered bases depth first, so a component type also counts as each registered
// component type it extends. A base that is not registered as a component ends its branch, and
// nothing above it is found through that branch.
bool IsA(const TypeRegistry& registry, const RecordType& type, std::type_index wanted) {
    if (type.type == wanted)
        return true;
    for (const BaseInfo& base : type.bases)
        if (const ComponentType* b = registry.ComponentOf(base.type))
            if (IsA(registry, *b, wanted))
                return true;
    return false;
}

// Reads a whole number into an int without wrapping, and leaves `out` alone on failure. Numbers
// with a fraction or exponent, such as 3.0, are stored by the JSON library as floating point and
// are refused here.
bool ReadInt(const json& value, int& out) {
    // The parser keeps non-negative integers as unsigned 64-bit values, so these are compared
    // unsigned first. 2147483648 is one above INT_MAX and fails here; converting to a signed type
    // before the test could turn a huge value negative.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX))
            return false;
        out = static_cast<int>(u);
        return true;
    }
    if (!value.is_number_integer())
        return false;
    const auto i = value.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX)
        return false;
    out = static_cast<int>(i);
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Each step takes two digits after the '#', and i / 2 is the channel. The accepted lengths are
    // odd, so i + 2 stays inside the text: for 7 characters i is 0, 2, 4 and the last digit read
    // is at 6. "#FF8000" gives 1, 128/255 (about 0.502) and 0, and alpha keeps its preset 1.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i + 1]);
        const int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only after all the digits have parsed, so a bad one leaves the caller's colour
    // unchanged.
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace

// `plan` is null when reading a data asset. Object and component references other than null, and
// events, are then reported as faults.
ValueReader::ValueReader(std::string file, FaultList& faults, BuildPlan* plan)
    : file_(std::move(file)), faults_(faults), plan_(plan), registry_(TypeRegistry::Instance()) {}

// Renders a found value for a fault text on one line. Containers are summed up instead of printed,
// which keeps the message short however large the value is.
std::string ValueReader::Describe(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::array:
            return "a list of " + std::to_string(value.size());
        case json::value_t::object:
            return "an object";
        case json::value_t::string:
            return "\"" + Shortened(value.get_ref<const std::string&>(), 40) + "\"";
        default:
            // Numbers and booleans come here and are printed as JSON. The `replace` handler keeps
            // dump from throwing on invalid UTF-8.
            return value.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

void ValueReader::Expected(const std::string& what, const json& value, const std::string& at) {
    Fault(at, "expected " + what + ", found " + Describe(value));
}

// Reports keys outside `keys` but stops nothing: the caller goes on, and must compare the fault
// count itself if a stray key should reject the value, as ReadCall does.
void ValueReader::OnlyKeys(const json& object, std::initializer_list<std::string_view> keys,
                           const std::string& at) {
    // A value of the wrong type is left for the caller to report, so that it does not draw two
    // faults.
    if (!object.is_object())
        return;
    for (const auto& [key, value] : object.items()) {
        // "comment" is accepted in any object checked here, so data files can carry notes.
        // ReadFields does not use this check, and there the key is looked up like any other field.
        if (key == "comment")
            continue;
        bool known = false;
        std::string allowed;
        for (std::string_view k : keys) {
            known = known || key == k;
            allowed += (allowed.empty() ? "" : ", ") + std::string(k);
        }
        if (!known)
            Fault(JsonPointer::Child(at, key),
                  "unknown key \"" + key + "\" (expected: " + allowed + ")");
    }
}

void ValueReader::Read(const ValueType& type, void* slot, const json& value,
                       const std::string& at) {
    // depth_ counts the Read calls now on the stack, which bounds recursion through nested lists
    // and records. This return comes before the increment; any new return between the increment
    // and the decrement at the end would leave the count too high for later values.
    if (depth_ >= kMaxDepth) {
        Fault(at, "values nest deeper than " + std::to_string(kMaxDepth) + " levels");
        return;
    }
    ++depth_;
    switch (type.kind) {
        case ValueKind::Int:
        case ValueKind::Float:
        case ValueKind::Double:
            ReadNumber(type, slot, value, at);
            break;
        case ValueKind::Bool:
            if (value.is_boolean())
                *static_cast<bool*>(slot) = value.get<bool>();
            else
                Expected("true or false", value, at);
            break;
        case ValueKind::Text:
            if (value.is_string())
                *static_cast<std::string*>(slot) = value.get_ref<const std::string&>();
            else
                Expected("a text", value, at);
            break;
        case ValueKind::Vec2:
            // Passes the address of the first member as a float array, relying on glm keeping x,
            // y, z and w next to each other. The count must match the vector type.
            ReadVector(2, &static_cast<glm::vec2*>(slot)->x, value, at);
            break;
        case ValueKind::Vec3:
            ReadVector(3, &static_cast<glm::vec3*>(slot)->x, value, at);
            break;
        case ValueKind::Vec4:
            ReadVector(4, &static_cast<glm::vec4*>(slot)->x, value, at);
            break;
        case ValueKind::Color:
            ReadColor(slot, value, at);
            break;
        case ValueKind::Enum:
            ReadEnum(type, slot, value, at);
            break;
        case ValueKind::List:
            ReadList(type, slot, value, at);
            break;
        case ValueKind::Record:
            ReadRecord(type, slot, value, at);
            break;
        case ValueKind::ObjectRef:
            ReadObjectRef(type, slot, value, at);
            break;
        case ValueKind::ComponentRef:
            ReadComponentRef(type, slot, value, at);
            break;
        case ValueKind::AssetRef:
            ReadAssetRef(type, slot, value, at);
            break;
        case ValueKind::Event:
            ReadEvent(slot, value, at);
            break;
    }
    --depth_;
}

void ValueReader::ReadNumber(const ValueType& type, void* slot, const json& value,
                             const std::string& at) {
    if (type.kind == ValueKind::Int) {
        int v = 0;
        // Separates a wrong type from a wrong size: 1.5 gives "expected an integer", while
        // 3000000000 is an integer and gives "out of range".
        if (!value.is_number_integer())
            Expected("an integer", value, at);
        else if (!ReadInt(value, v))
            Fault(at, Describe(value) + " is out of range for an integer");
        else
            *static_cast<int*>(slot) = v;
        return;
    }
    if (!value.is_number()) {
        Expected("a number", value, at);
        return;
    }
    const double d = value.get<double>();
    if (!std::isfinite(d)) {
        Fault(at, Describe(value) + " is not a finite number");
    } else if (type.kind == ValueKind::Double) {
        *static_cast<double*>(slot) = d;
    } else if (std::fabs(d) > FLT_MAX) {
        // The limit is tested on the double, before narrowing. 1e39 fits a Double field but
        // exceeds FLT_MAX, about 3.4e38, and faults for a Float one.
        Fault(at, Describe(value) + " is out of range for a float");
    } else {
        *static_cast<float*>(slot) = static_cast<float>(d);
    }
}

void ValueReader::ReadVector(int size, float* out, const json& value, const std::string& at) {
    // Indexed by `size`, so the first two entries are padding and the callers may pass only 2 to
    // 4.
    static const char* const kShapes[] = {"", "", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
    if (!value.is_array() || value.size() != static_cast<std::size_t>(size)) {
        Expected(std::string("a list of ") + std::to_string(size) + " numbers " + kShapes[size],
                 value, at);
        return;
    }
    for (int i = 0; i < size; ++i) {
        const json& n = value[static_cast<std::size_t>(i)];
        const double d = n.is_number() ? n.get<double>() : 0.0;
        // Components are stored one by one. In [1, "a", 3] the second faults at its own pointer
        // and keeps its former value, while the first and third are written; ReadColor, by
        // contrast, stores all or nothing.
        if (!n.is_number() || std::fabs(d) > FLT_MAX)
            Expected("a number", n, JsonPointer::Child(at, static_cast<std::size_t>(i)));
        else
            out[i] = static_cast<float>(d);
    }
}

void ValueReader::ReadColor(void* slot, const json& value, const std::string& at) {
    Color& out = *static_cast<Color*>(slot);
    if (value.is_string()) {
        if (!ParseHexColor(value.get_ref<const std::string&>(), out))
            Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", value, at);
        return;
    }
    if (!value.is_array() || (value.size() != 3 && value.size() != 4)) {
        Expected("a colour: [r, g, b], [r, g, b, a] (0 to 1) or \"#RRGGBBAA\"", value, at);
        return;
    }
    // Alpha starts at 1, so [r, g, b] gives an opaque colour.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A bad channel clears `ok` without ending the loop, so one pass reports all the bad channels
    // and the field is written only when there are none.
    bool ok = true;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const json& c = value[i];
        const std::string where = JsonPointer::Child(at, i);
        if (!c.is_number()) {
            Expected("a number from 0 to 1", c, where);
            ok = false;
        } else if (const double d = c.get<double>(); d < 0.0 || d > 1.0) {
            // The usual slip is writing 0..255; hex is the way to write those.
            Fault(where, "colour channels go from 0 to 1, found " + Describe(c) +
                             " (write \"#RRGGBBAA\" for 0..255)");
            ok = false;
        } else {
            channels[i] = static_cast<float>(d);
        }
    }
    if (ok)
        out = {channels[0], channels[1], channels[2], channels[3]};
}

void ValueReader::ReadEnum(const ValueType& type, void* slot, const json& value,
                           const std::string& at) {
    // The registered names are the only link from text to a value here, so an enumeration without
    // them cannot be read, and numbers are not accepted in their place.
    const EnumType* names = registry_.EnumOf(type.described);
    if (!names) {
        Fault(at, "the enumeration of this field has no registered names (KAV_REGISTER_ENUM)");
        return;
    }
    if (!value.is_string()) {
        Expected("a name of " + names->name, value, at);
        return;
    }
    const std::string& name = value.get_ref<const std::string&>();
    if (const auto v = names->ValueOf(name)) {
        // The slot's real enumeration type is known only to the description, so the write goes
        // through its setter.
        type.setEnum(slot, *v);
        return;
    }
    std::vector<std::string> known;
    for (const auto& [n, v] : names->values)
        known.push_back(n);
    Fault(at,
          "unknown name \"" + name + "\" for " + names->name + " (names: " + Joined(known) + ")");
}

void ValueReader::ReadList(const ValueType& type, void* slot, const json& value,
                           const std::string& at) {
    if (!value.is_array()) {
        Expected("a list", value, at);
        return;
    }
    // Sized once, before any element is read. Fixups queued while reading elements keep pointers
    // into this list, and a later resize could move the elements from under them. An element that
    // then faults keeps whatever the resize left in its place.
    type.resize(slot, value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string where = JsonPointer::Child(at, i);
        // Without `at` there is no address to give to Read, as with the packed bits of
        // std::vector<bool>, so each boolean is set by index.
        if (type.at) {
            Read(*type.element, type.at(slot, i), value[i], where);
        } else if (value[i].is_boolean()) {
            type.setBool(slot, i, value[i].get<bool>());
        } else {
            Expected("true or false", value[i], where);
        }
    }
}

void ValueReader::ReadRecord(const ValueType& type, void* slot, const json& value,
                             const std::string& at) {
    // RecordOf finds plain records only, so a component or data asset type cannot be embedded as a
    // field's value.
    const RecordType* record = registry_.RecordOf(type.described);
    if (!record) {
        Fault(at, "the type of this field is not registered as a record (KAV_REGISTER_RECORD)");
        return;
    }
    ReadFields(*record, slot, value, at);
}

// Applies only the keys present in `fields`; a field the data does not name keeps the value it
// already has. `self` must be the instance as `type`'s registered C++ type, because FindField
// derives the slots from it, including those of extended types.
void ValueReader::ReadFields(const RecordType& type, void* self, const json& fields,
                             const std::string& at) {
    if (!fields.is_object()) {
        Expected("an object of " + type.name + " fields", fields, at);
        return;
    }
    for (const auto& [key, value] : fields.items()) {
        const std::string where = JsonPointer::Child(at, key);
        const TypeRegistry::FieldSlot field = registry_.FindField(type, self, key);
        if (!field.field) {
            Fault(where, "unknown field \"" + key + "\" of " + type.name +
                             " (fields: " + Joined(registry_.FieldNames(type)) + ")");
            // Goes on after an unknown key, so the remaining fields are still read and checked.
            continue;
        }
        Read(*field.field->type, field.slot, value, where);
    }
}

// Returns null only after reporting why, so callers just give up without adding a fault. A
// non-null result also proves that `path` was a string and that plan_ is set, and callers rely on
// both.
PlannedObject* ValueReader::ResolveObject(const json& path, const std::string& at) {
    if (!plan_) {
        Fault(at, "a data asset lives outside scenes: it cannot refer to scene objects");
        return nullptr;
    }
    if (!path.is_string()) {
        Expected("an object path (text)", path, at);
        return nullptr;
    }
    std::string reason;
    PlannedObject* target = plan_->Resolve(path.get_ref<const std::string&>(), reason);
    if (!target)
        Fault(at, reason);
    return target;
}

void ValueReader::ReadObjectRef(const ValueType& type, void* slot, const json& value,
                                const std::string& at) {
    if (value.is_null()) {
        type.retarget(slot, nullptr);
        return;
    }
    PlannedObject* target = ResolveObject(value, at);
    if (!target)
        return;
    // `built` is read when the fixup runs, not now, so the target may come later in the scene than
    // the object that refers to it. `type` is captured by reference and must outlive the plan;
    // descriptions held by the registry do.
    plan_->AddFixup([&type, slot, target] { type.retarget(slot, target->built); });
}

void ValueReader::ReadComponentRef(const ValueType& type, void* slot, const json& value,
                                   const std::string& at) {
    if (value.is_null()) {
        type.retarget(slot, nullptr);
        return;
    }
    ComponentRefForm form;
    if (!ReadComponentRefForm(value, at, form))
        return;
    PlannedObject* target = ResolveObject(*form.path, form.pathAt);
    if (!target)
        return;
    // Takes the first component, in the target's order, that passes both tests: the type named in
    // the data, if there is one, and the field's own type. With a bare path only `fits` decides,
    // so naming a type is the way to pass over an earlier component that would also fit.
    for (const PlannedComponent& c : target->components) {
        if (form.named && !IsA(registry_, *c.type, form.named->type))
            continue;
        if (!type.fits(*c.instance))
            continue;
        // No fixup is needed, as the planned component already holds its instance.
        type.retarget(slot, c.instance.get());
        return;
    }
    const std::string wantedName = registry_.NameOf(type.described);
    const std::string wanted =
        wantedName.empty() ? std::string("of the field's type") : "a " + wantedName;
    // The path is known to be text, because ResolveObject succeeded with it.
    const std::string& path = form.path->get_ref<const std::string&>();
    Fault(at, "\"" + path + "\" has no " + (form.named ? form.named->name + " " : std::string()) +
                  "component that is " + wanted);
}

// A path alone, or {"path": ..., "component": <type name>}.
bool ValueReader::ReadComponentRefForm(const json& value, const std::string& at,
                                       ComponentRefForm& form) {
    // On success form.path points into `value`, so the form must not outlive it. A null `named`
    // here means that any component type will do.
    if (value.is_string()) {
        form = {&value, at, nullptr};
        return true;
    }
    if (!value.is_object()) {
        Expected("a component reference: a path, {\"path\": ..., \"component\": ...} or null",
                 value, at);
        return false;
    }
    OnlyKeys(value, {"path", "component"}, at);
    if (!value.contains("path") || !value.contains("component") ||
        !value["component"].is_string()) {
        Fault(at, "a component reference names its \"path\" and its \"component\" type");
        return false;
    }
    const std::string& typeName = value["component"].get_ref<const std::string&>();
    // Here a null `named` means an unknown type name and ends in failure, so the caller does not
    // mistake it for the bare-path form.
    form = {&value["path"], JsonPointer::Child(at, "path"), registry_.FindComponent(typeName)};
    if (!form.named)
        Fault(JsonPointer::Child(at, "component"), "unknown component type \"" + typeName + "\"");
    return form.named != nullptr;
}

void ValueReader::ReadAssetRef(const ValueType& type, void* slot, const json& value,
                               const std::string& at) {
    if (value.is_null())
        return;
    if (!value.is_string()) {
        Expected("a resource path (text) or null", value, at);
        return;
    }
    const std::string& path = value.get_ref<const std::string&>();
    // Checked before loading, so a malformed path gets its own message and never reaches Load.
    if (!Resources::IsResourcePath(path)) {
        Fault(at, "\"" + path + "\" is not a resource path (a name inside the resources folder)");
        return;
    }
    const std::string typeName = registry_.NameOf(type.described);
    const std::string what =
        typeName.empty() ? std::string("of the field's type") : "of type " + typeName;
    std::shared_ptr<Asset> asset = Resources::Load(type.described, path);
    if (!asset) {
        Fault(at, "no resource \"" + path + "\" " + what + " under " + Resources::Root());
        return;
    }
    // setAsset tells whether the loaded asset suits the field's type; a refusal is reported apart
    // from a resource that was not found.
    if (!type.setAsset(slot, std::move(asset)))
        Fault(at, "resource \"" + path + "\" is not " + what);
}

void ValueReader::ReadEvent(void* slot, const json& value, const std::string& at) {
    if (!plan_) {
        Fault(at, "a data asset lives outside scenes: it holds no editor-bound events");
        return;
    }
    if (!value.is_array()) {
        Expected("a list of calls", value, at);
        return;
    }
    std::vector<PendingCall> calls;
    // An event is bound with all its calls or none. The loop still visits the calls after a bad
    // one, so their faults appear in the same run.
    bool ok = true;
    for (std::size_t i = 0; i < value.size(); ++i) {
        PendingCall call;
        if (ReadCall(value[i], JsonPointer::Child(at, i), call))
            calls.push_back(std::move(call));
        else
            ok = false;
    }
    if (!ok)
        return;
    auto* event = static_cast<BoundEvent*>(slot);
    // The calls move into the fixup because the local list is gone by the time it runs; `event` is
    // the field's own address.
    plan_->AddFixup([event, calls = std::move(calls)] {
        for (const PendingCall& call : calls)
            AddCall(*event, call);
    });
}

bool ValueReader::ReadCall(const json& call, const std::string& at, PendingCall& out) {
    if (!call.is_object()) {
        Expected("a call {\"target\", \"component\", \"operation\", \"argument\"}", call, at);
        return false;
    }
    // OnlyKeys returns nothing, so the fault count is what reveals a stray key. A call with a
    // misspelt extra key but a valid target and argument is rejected by the final comparison.
    const std::size_t before = faults_.Size();
    OnlyKeys(call, {"target", "component", "operation", "argument"}, at);
    ArgumentKind kind = ArgumentKind::None;
    if (!ReadCallTarget(call, at, out, kind))
        return false;
    // The argument is read before the counts are compared, so its faults are reported even when a
    // stray key has already doomed the call.
    return ReadArgument(kind, call, at, out) && faults_.Size() == before;
}

bool ValueReader::ReadCallTarget(const json& call, const std::string& at, PendingCall& out,
                                 ArgumentKind& kind) {
    // The type of "target" is left to ResolveObject, while "operation" must be text already, as it
    // is copied out below.
    if (!call.contains("target") || !call.contains("operation") || !call["operation"].is_string()) {
        Fault(at, "a call names its \"target\" (an object path) and its \"operation\"");
        return false;
    }
    out.object = ResolveObject(call["target"], JsonPointer::Child(at, "target"));
    if (!out.object)
        return false;
    out.name = call["operation"].get<std::string>();
    // The presence of the key decides, not its value: "component": null goes to ReadComponentCall
    // and faults there, instead of meaning the object itself.
    return call.contains("component") ? ReadComponentCall(call, at, out, kind)
                                      : ReadObjectCall(at, out, kind);
}

// A call without a component: one of the object's own operations.
bool ValueReader::ReadObjectCall(const std::string& at, PendingCall& out, ArgumentKind& kind) {
    const ObjectOperation* op = FindObjectOperation(out.name);
    if (!op) {
        Fault(JsonPointer::Child(at, "operation"),
              "unknown operation \"" + out.name + "\" of an object (operations: " +
                  Joined(ObjectOperationNames()) + "; name a \"component\" for others)");
        return false;
    }
    kind = op->argument;
    // Copies the function pointer, so the closure depends on nothing local. The cast back to
    // SceneObject happens at each call, and a target of another type is ignored.
    out.objectOperation = [run = op->run](Trackable& t, const BoundEvent::Argument& a) {
        if (auto* o = dynamic_cast<SceneObject*>(&t))
            run(*o, a);
    };
    return true;
}

// A call of a component's operation: the target's first component of the
// named type (or of a type extending it).
bool ValueReader::ReadComponentCall(const json& call, const std::string& at, PendingCall& out,
                                    ArgumentKind& kind) {
    const std::string componentAt = JsonPointer::Child(at, "component");
    if (!call["component"].is_string()) {
        Expected("a component type name", call["component"], componentAt);
        return false;
    }
    const std::string& typeName = call["component"].get_ref<const std::string&>();
    const ComponentType* type = registry_.FindComponent(typeName);
    if (!type) {
        Fault(componentAt, "unknown component type \"" + typeName + "\"");
        return false;
    }
    // The match is made on planned components, whose instances exist already, so the raw pointer
    // can be kept for AddCall.
    for (const PlannedComponent& c : out.object->components)
        if (IsA(registry_, *c.type, type->type)) {
            out.component = c.instance.get();
            break;
        }
    if (!out.component) {
        const std::string& path = call["target"].get_ref<const std::string&>();
        Fault(componentAt, "\"" + path + "\" has no " + typeName + " component");
        return false;
    }
    // Looked up on the type named in the data, not on the type of the component found. If the name
    // is a base and the match extends it, only operations of the base and of what it extends can
    // be bound.
    out.operation = registry_.FindOperation(*type, out.name);
    if (!out.operation) {
        Fault(JsonPointer::Child(at, "operation"),
              "unknown operation \"" + out.name + "\" of " + typeName +
                  " (operations: " + Joined(registry_.OperationNames(*type)) + ")");
        return false;
    }
    kind = out.operation->argument;
    return true;
}

// Checks the argument against the operation's kind and stores the matching alternative. In the
// switch, `break` means a value of the wrong type or range and leads to the shared fault at the
// end; a success returns directly.
bool ValueReader::ReadArgument(ArgumentKind kind, const json& call, const std::string& at,
                               PendingCall& out) {
    const std::string where = JsonPointer::Child(at, "argument");
    if (kind == ArgumentKind::None) {
        if (!call.contains("argument"))
            return true;
        Fault(where, "\"" + out.name + "\" takes no argument");
        return false;
    }
    if (!call.contains("argument")) {
        Fault(at, "\"" + out.name + "\" takes " + KindText(kind) + ": give it as \"argument\"");
        return false;
    }
    const json& a = call["argument"];
    int i = 0;
    switch (kind) {
        case ArgumentKind::Int:
            if (!ReadInt(a, i))
                break;
            out.argument = i;
            return true;
        case ArgumentKind::Float:
            // Whole numbers are accepted too, so 2 becomes 2.0f. The range is tested as a double,
            // before the value is narrowed to float.
            if (!a.is_number() || std::fabs(a.get<double>()) > FLT_MAX)
                break;
            out.argument = a.get<float>();
            return true;
        case ArgumentKind::Text:
            if (!a.is_string())
                break;
            out.argument = a.get<std::string>();
            return true;
        case ArgumentKind::Bool:
            if (!a.is_boolean())
                break;
            out.argument = a.get<bool>();
            return true;
        case ArgumentKind::Object:
            if (a.is_null()) {
                out.argument = Ref<SceneObject>();
                return true;
            }
            out.argumentObject = ResolveObject(a, where);
            // An empty reference holds the place, so the argument has the right alternative, until
            // AddCall fills in the built object. The return skips the shared fault because
            // ResolveObject has already reported a failure.
            out.argument = Ref<SceneObject>();
            return out.argumentObject != nullptr;
        case ArgumentKind::None:
            break;
    }
    Fault(where, "\"" + out.name + "\" takes " + KindText(kind) + ", found " + Describe(a));
    return false;
}

// Runs inside the event's fixup, since it reads `built` for the target object and for an object
// argument. Run earlier, it would bind whatever those pointers held before the objects were built.
void ValueReader::AddCall(BoundEvent& event, const PendingCall& call) {
    BoundEvent::Call made;
    made.operation = call.name;
    made.argument = call.argument;
    // Set only for an object argument that names a path; a null argument keeps the empty reference
    // stored by ReadArgument.
    if (call.argumentObject)
        made.argument = Ref<SceneObject>(call.argumentObject->built);
    // ReadCallTarget sets either `component` with `operation` or `objectOperation`, so this one
    // test picks both the target and the matching way to run it.
    if (call.component) {
        made.target = call.component;
        // Captures the operation's address, not a copy, so the registry's entry must live as long
        // as the event. The target arrives as a Trackable and is cast back to Component before the
        // operation runs.
        made.run = [op = call.operation](Trackable& t, const BoundEvent::Argument& a) {
            if (auto* c = dynamic_cast<Component*>(&t))
                op->run(*c, a);
        };
    } else {
        made.target = call.object->built;
        made.run = call.objectOperation;
    }
    event.AddCall(std::move(made));
}

}  // namespace engine
