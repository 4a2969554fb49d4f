/*
 * Stores the registered types and answers lookups by name, by C++ type and through extended types.
 * Each Add function claims the name and type, moves the description to the heap and enters its
 * address in the maps. Field and operation searches follow bases through these maps when asked,
 * and silently skip a base that is not registered, so inherited members can be relied on only
 * after registration is complete. Registration mistakes are collected as text in problems_ and do
 * not stop the program here.
 */
#include "engine/data/TypeRegistry.h"

#include <set>

#include "engine/core/Engine.h"
#include "engine/data/CloneRemap.h"

namespace engine {

// The registry is constructed on the first call, so registrars in any source file can use it
// during static initialisation, whichever runs first.
TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeRegistry::TypeRegistry() {
    // Instantiate copies references as they are; the registry is what knows
    // which fields hold them. So from the moment any type registers, copies
    // have their references into the copied tree pointed at the copy.
    Engine::SetCloneFixup(&CloneRemap::Apply);
}

// Names and C++ types are unique across components, records, data assets and enumerations
// together. On false the caller drops its description, so the first registration stays in force.
bool TypeRegistry::ClaimName(const std::string& name, std::type_index type, const char* what) {
    if (name.empty()) {
        problems_.push_back(std::string("a ") + what + " type was registered without a name");
        return false;
    }
    // Enumerations are kept out of anyByType_, so both maps have to be asked.
    if (anyByType_.count(type) || enumsByType_.count(type)) {
        problems_.push_back(std::string("the C++ type behind ") + what + " \"" + name +
                            "\" is registered twice");
        return false;
    }
    // Claimed last, so that a registration refused for its type does not occupy a name.
    if (!names_.emplace(name, type).second) {
        problems_.push_back("the type name \"" + name + "\" is registered twice");
        return false;
    }
    return true;
}

// Looks only at the type's own fields, because sharing a name with an inherited field is allowed.
// A repeated name is noted but the type is still added; OwnField then finds the first of the two.
void TypeRegistry::CheckFields(const RecordType& type) {
    std::set<std::string, std::less<>> seen;
    for (const FieldInfo& f : type.fields)
        if (!seen.insert(f.name).second)
            problems_.push_back("type \"" + type.name + "\" registers the field \"" + f.name +
                                "\" twice");
}

void TypeRegistry::AddComponent(ComponentType type) {
    if (!ClaimName(type.name, type.type, "component"))
        return;
    CheckFields(type);
    std::set<std::string, std::less<>> seen;
    for (const OperationInfo& op : type.operations)
        if (!seen.insert(op.name).second)
            problems_.push_back("type \"" + type.name + "\" registers the operation \"" + op.name +
                                "\" twice");
    // The description lives on the heap so that its address stays the same when the vector grows;
    // the maps hold plain pointers to it. `type` has been moved from after this, which is why the
    // keys below come from `added`.
    components_.push_back(std::make_unique<ComponentType>(std::move(type)));
    const ComponentType* added = components_.back().get();
    componentsByName_.emplace(added->name, added);
    componentsByType_.emplace(added->type, added);
    // Entered as a RecordType too, so that field searches can follow a base without knowing its
    // kind.
    anyByType_.emplace(added->type, added);
}

void TypeRegistry::AddRecord(RecordType type) {
    if (!ClaimName(type.name, type.type, "record"))
        return;
    CheckFields(type);
    records_.push_back(std::make_unique<RecordType>(std::move(type)));
    const RecordType* added = records_.back().get();
    recordsByType_.emplace(added->type, added);
    anyByType_.emplace(added->type, added);
}

void TypeRegistry::AddDataAsset(DataAssetType type) {
    if (!ClaimName(type.name, type.type, "data asset"))
        return;
    CheckFields(type);
    dataAssets_.push_back(std::make_unique<DataAssetType>(std::move(type)));
    const DataAssetType* added = dataAssets_.back().get();
    dataAssetsByName_.emplace(added->name, added);
    dataAssetsByType_.emplace(added->type, added);
    anyByType_.emplace(added->type, added);
}

void TypeRegistry::AddEnum(EnumType type) {
    if (!ClaimName(type.name, type.type, "enumeration"))
        return;
    // Only names must differ. {"A", 1} and {"B", 1} are accepted as two names for one value.
    std::set<std::string, std::less<>> seen;
    for (const auto& [name, value] : type.values)
        if (!seen.insert(name).second)
            problems_.push_back("enumeration \"" + type.name + "\" registers the name \"" + name +
                                "\" twice");
    enums_.push_back(std::make_unique<EnumType>(std::move(type)));
    enumsByType_.emplace(enums_.back()->type, enums_.back().get());
}

namespace {
// The maps hold pointers, so a missing key can be answered with null.
template <class Map, class Key>
auto FindIn(const Map& map, const Key& key) -> typename Map::mapped_type {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}
}  // namespace

const ComponentType* TypeRegistry::FindComponent(std::string_view name) const {
    return FindIn(componentsByName_, name);
}
const ComponentType* TypeRegistry::ComponentOf(std::type_index type) const {
    return FindIn(componentsByType_, type);
}
const RecordType* TypeRegistry::RecordOf(std::type_index type) const {
    return FindIn(recordsByType_, type);
}
const RecordType* TypeRegistry::AnyRecordOf(std::type_index type) const {
    return FindIn(anyByType_, type);
}
const DataAssetType* TypeRegistry::FindDataAsset(std::string_view name) const {
    return FindIn(dataAssetsByName_, name);
}
const DataAssetType* TypeRegistry::DataAssetOf(std::type_index type) const {
    return FindIn(dataAssetsByType_, type);
}
const EnumType* TypeRegistry::EnumOf(std::type_index type) const {
    return FindIn(enumsByType_, type);
}

// The order is that of registration, which across source files depends on static initialisation;
// callers should not rely on it.
std::vector<const DataAssetType*> TypeRegistry::DataAssets() const {
    std::vector<const DataAssetType*> out;
    for (const auto& t : dataAssets_)
        out.push_back(t.get());
    return out;
}

// An empty result can only mean an unregistered type, since ClaimName refuses empty names.
std::string TypeRegistry::NameOf(std::type_index type) const {
    if (const RecordType* r = AnyRecordOf(type))
        return r->name;
    if (const EnumType* e = EnumOf(type))
        return e->name;
    return {};
}

// A type's own fields come before those of the types it extends, so that a
// field it redeclares hides the one it extends.
TypeRegistry::FieldSlot TypeRegistry::FindField(const RecordType& type, void* self,
                                                std::string_view name) const {
    if (const FieldInfo* f = type.OwnField(name))
        return {f, f->slot(self)};
    // The search goes depth first, in the order of the Extends calls: everything the first base
    // inherits is tried before the second base. `self` is converted at each step, because a slot
    // expects a pointer to exactly the type that registered it.
    for (const BaseInfo& base : type.bases)
        if (const RecordType* b = AnyRecordOf(base.type))
            if (FieldSlot found = FindField(*b, base.upcast(self), name); found.field)
                return found;
    return {};
}

// Hidden fields are visited too. If a type redeclares "id" from its base, `visit` gets both, each
// with its own slot, whereas FindField gives only the type's own.
void TypeRegistry::ForEachField(
    const RecordType& type, void* self,
    const std::function<void(const FieldInfo&, void* slot)>& visit) const {
    for (const FieldInfo& f : type.fields)
        visit(f, f.slot(self));
    for (const BaseInfo& base : type.bases)
        if (const RecordType* b = AnyRecordOf(base.type))
            ForEachField(*b, base.upcast(self), visit);
}

const OperationInfo* TypeRegistry::FindOperation(const ComponentType& type,
                                                 std::string_view name) const {
    if (const OperationInfo* op = type.OwnOperation(name))
        return op;
    // Bases are sought among components only, so an extended record contributes fields but no
    // operations. Unlike in FindField no upcast is needed, since an operation takes the Component&
    // and casts it itself.
    for (const BaseInfo& base : type.bases)
        if (const ComponentType* b = ComponentOf(base.type))
            if (const OperationInfo* op = FindOperation(*b, name))
                return op;
    return nullptr;
}

// Lists own names first and then those of each base, recursively, in the order FindField searches.
// A redeclared name appears more than once.
std::vector<std::string> TypeRegistry::FieldNames(const RecordType& type) const {
    std::vector<std::string> names;
    for (const FieldInfo& f : type.fields)
        names.push_back(f.name);
    for (const BaseInfo& base : type.bases)
        if (const RecordType* b = AnyRecordOf(base.type))
            for (std::string& n : FieldNames(*b))
                names.push_back(std::move(n));
    return names;
}

// Follows the same path as FindOperation, so where a name appears twice, the earlier one is the
// operation that would be found.
std::vector<std::string> TypeRegistry::OperationNames(const ComponentType& type) const {
    std::vector<std::string> names;
    for (const OperationInfo& op : type.operations)
        names.push_back(op.name);
    for (const BaseInfo& base : type.bases)
        if (const ComponentType* b = ComponentOf(base.type))
            for (std::string& n : OperationNames(*b))
                names.push_back(std::move(n));
    return names;
}

}  // namespace engine
