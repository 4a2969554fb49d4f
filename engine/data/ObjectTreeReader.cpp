/*
 * Reads a scene or template document into a BuildPlan, reporting faults with the JSON pointer of
 * the place. It works in two passes: the first walks the tree, plans objects and creates component
 * instances, and the second fills the component fields. Field values can therefore refer to
 * objects and components that come later in the file. The passes are joined by pending_, whose
 * entries point into both the document and the plan, so both must stay put until ReadAllFields is
 * done.
 */
#include "engine/data/ObjectTreeReader.h"

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "engine/data/JsonPointer.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

using nlohmann::json;

// The value reader gets the plan as well, so that references in fields can be looked up among the
// planned objects.
ObjectTreeReader::ObjectTreeReader(std::string file, FaultList& faults, BuildPlan& plan)
    : faults_(faults), plan_(plan), values_(std::move(file), faults, &plan) {}

void ObjectTreeReader::ReadScene(const json& document) {
    if (!document.is_object() || !document.contains("objects")) {
        values_.Fault("", "a scene file is an object with an \"objects\" list");
        return;
    }
    values_.OnlyKeys(document, {"objects"}, "");
    ReadObjectList(document["objects"], "/objects", nullptr, 0);
    // This must follow the full object walk, or a field naming a later object would find nothing
    // in the plan.
    ReadAllFields();
}

void ObjectTreeReader::ReadTemplate(const json& document) {
    if (!document.is_object() || !document.contains("root")) {
        values_.Fault("", "a template file is an object with a \"root\" object");
        return;
    }
    values_.OnlyKeys(document, {"root"}, "");
    const json& root = document["root"];
    if (!root.is_object()) {
        values_.Fault("/root", "expected an object, found " + ValueReader::Describe(root));
        return;
    }
    // A template has a single root, so it goes straight to ReadObject and its pointers start at
    // "/root" where a scene's start at "/objects/0".
    ReadObject(root, "/root", nullptr, 0);
    ReadAllFields();
}

void ObjectTreeReader::ReadObjectList(const json& list, const std::string& at,
                                      PlannedObject* parent, int depth) {
    if (!list.is_array()) {
        values_.Fault(at, "expected a list of objects, found " + ValueReader::Describe(list));
        return;
    }
    // A refused entry only returns from its own ReadObject call, so its siblings are still read
    // and their faults reported.
    for (std::size_t i = 0; i < list.size(); ++i)
        ReadObject(list[i], JsonPointer::Child(at, i), parent, depth);
}

void ObjectTreeReader::ReadObject(const json& node, const std::string& at, PlannedObject* parent,
                                  int depth) {
    // Roots have depth 0 and each level of children adds one, so an object exactly at kMaxDepth is
    // still accepted. The limit bounds the recursion between this method and ReadObjectList.
    if (depth > kMaxDepth) {
        values_.Fault(at, "objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
        return;
    }
    if (!node.is_object()) {
        values_.Fault(at, "expected an object, found " + ValueReader::Describe(node));
        return;
    }
    // The "template" key alone decides how an entry is read. An instance takes its components and
    // children from the template, so those keys are not in the list ReadInstance allows.
    if (node.contains("template")) {
        ReadInstance(node, at, parent);
        return;
    }
    values_.OnlyKeys(node,
                     {"name", "tag", "layer", "active", "transform", "components", "children"}, at);
    PlannedObject* object = plan_.NewObject(parent);
    // The name is demanded here and not in ReadHeader, because a template instance may leave it
    // out and keep the template's. Reading goes on without it so that the faults further down are
    // found too.
    if (!node.contains("name"))
        values_.Fault(at, "an object needs a \"name\"");
    ReadHeader(node, at, *object);
    if (node.contains("components"))
        ReadComponents(node["components"], JsonPointer::Child(at, "components"), *object);
    if (node.contains("children"))
        ReadObjectList(node["children"], JsonPointer::Child(at, "children"), object, depth + 1);
}

// A template placed in this file: the template's own tree, read from its
// file, with this entry's name, tag, layer, active flag and transform.
void ObjectTreeReader::ReadInstance(const json& node, const std::string& at,
                                    PlannedObject* parent) {
    values_.OnlyKeys(node, {"template", "name", "tag", "layer", "active", "transform"}, at);
    const std::string where = JsonPointer::Child(at, "template");
    const json& path = node["template"];
    if (!path.is_string() || !Resources::IsResourcePath(path.get_ref<const std::string&>())) {
        values_.Fault(where,
                      "expected a template's resource path, found " + ValueReader::Describe(path));
        return;
    }
    const std::string& name = path.get_ref<const std::string&>();
    const std::shared_ptr<Template> placed = Resources::Load<Template>(name);
    if (!placed) {
        values_.Fault(where, "no template \"" + name + "\" can be loaded from " +
                                 Resources::Root() + " (missing, or refused: see its own faults)");
        return;
    }
    // The template is planned apart from the file's own tree, so one that fails is thrown away
    // whole and leaves nothing in plan_.
    BuildPlan instance;
    if (!placed->PlanInto(instance, faults_)) {
        values_.Fault(where, "template \"" + name + "\" cannot be placed");
        return;
    }
    PlannedObject* root = plan_.Adopt(std::move(instance), parent);
    // Applied after the template's own values, the header overrides just the keys this entry
    // gives: with only a "name", the root keeps the template's tag, layer and transform.
    if (root)
        ReadHeader(node, at, *root);
}

// Shared by new objects and template instances. A key that is absent leaves the field as it was,
// which is the PlannedObject default for the former and the template's value for the latter.
void ObjectTreeReader::ReadHeader(const json& node, const std::string& at, PlannedObject& object) {
    if (node.contains("name")) {
        const std::string where = JsonPointer::Child(at, "name");
        values_.Read(TypeOf<std::string>(), &object.name, node["name"], where);
        // The extra test is for texts only, since another kind of value is a matter for the read
        // above. A name such as "A/B" is refused because Resolve would split it into two steps and
        // never match it.
        if (node["name"].is_string() &&
            (object.name.empty() || object.name.find('/') != std::string::npos))
            values_.Fault(
                where,
                "an object name is a non-empty text without \"/\" (paths are made of names)");
    }
    if (node.contains("tag"))
        values_.Read(TypeOf<std::string>(), &object.tag, node["tag"],
                     JsonPointer::Child(at, "tag"));
    if (node.contains("layer"))
        values_.Read(TypeOf<int>(), &object.layer, node["layer"], JsonPointer::Child(at, "layer"));
    if (node.contains("active"))
        values_.Read(TypeOf<bool>(), &object.active, node["active"],
                     JsonPointer::Child(at, "active"));
    // Without a transform, position, rotation and scale stay untouched; inside one, each of the
    // three may be left out on its own.
    if (!node.contains("transform"))
        return;
    const json& transform = node["transform"];
    const std::string where = JsonPointer::Child(at, "transform");
    if (!transform.is_object()) {
        values_.Fault(where,
                      "expected an object with \"position\", \"rotation\", \"scale\", found " +
                          ValueReader::Describe(transform));
        return;
    }
    values_.OnlyKeys(transform, {"position", "rotation", "scale"}, where);
    const ValueType& vec3 = TypeOf<glm::vec3>();
    if (transform.contains("position"))
        values_.Read(vec3, &object.position, transform["position"],
                     JsonPointer::Child(where, "position"));
    if (transform.contains("rotation"))
        values_.Read(vec3, &object.rotation, transform["rotation"],
                     JsonPointer::Child(where, "rotation"));
    if (transform.contains("scale"))
        values_.Read(vec3, &object.scale, transform["scale"], JsonPointer::Child(where, "scale"));
}

void ObjectTreeReader::ReadComponents(const json& list, const std::string& at,
                                      PlannedObject& object) {
    if (!list.is_array()) {
        values_.Fault(at, "expected a list of components, found " + ValueReader::Describe(list));
        return;
    }
    // The index goes into the pointer, so the second component of a scene's first object is
    // reported at "/objects/0/components/1".
    for (std::size_t i = 0; i < list.size(); ++i)
        ReadComponent(list[i], JsonPointer::Child(at, i), object);
}

void ObjectTreeReader::ReadComponent(const json& entry, const std::string& at,
                                     PlannedObject& object) {
    // The order of the tests matters: a const json may be indexed only with a key that exists, so
    // contains comes before the lookup.
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        values_.Fault(at, "a component is an object with a \"type\" name, found " +
                              ValueReader::Describe(entry));
        return;
    }
    values_.OnlyKeys(entry, {"type", "enabled", "fields"}, at);
    const std::string& typeName = entry["type"].get_ref<const std::string&>();
    const ComponentType* type = TypeRegistry::Instance().FindComponent(typeName);
    if (!type) {
        values_.Fault(JsonPointer::Child(at, "type"),
                      "unknown component type \"" + typeName + "\"");
        return;
    }
    // Types without a create function are registered for their fields and operations, so finding
    // the name is not enough to place one.
    if (!type->create) {
        values_.Fault(
            JsonPointer::Child(at, "type"),
            "\"" + typeName +
                "\" cannot be placed: it only lends its fields to the types extending it");
        return;
    }
    // The instance is made in the first pass, before any of this file's fields are read, so a
    // reference to it has something to point at.
    PlannedComponent planned{type, type->create()};
    // Without the key, SetEnabled is not called and the instance keeps the state it was created
    // with.
    if (entry.contains("enabled")) {
        bool enabled = true;
        values_.Read(TypeOf<bool>(), &enabled, entry["enabled"], JsonPointer::Child(at, "enabled"));
        planned.instance->SetEnabled(enabled);
    }
    object.components.push_back(std::move(planned));
    // The entry keeps an index and not a component pointer, because later components can make the
    // vector reallocate. The object pointer is stable, since the plan holds each object in its own
    // allocation.
    if (entry.contains("fields"))
        pending_.push_back({&object, object.components.size() - 1, &entry["fields"],
                            JsonPointer::Child(at, "fields")});
}

void ObjectTreeReader::ReadAllFields() {
    for (const PendingFields& p : pending_) {
        PlannedComponent& c = p.object->components[p.component];
        // Fields are written straight into the instance through its registered type, in the order
        // the components were met in the file.
        values_.ReadFields(*c.type, c.type->self(*c.instance), *p.fields, p.at);
    }
    // The entries point into a document the caller owns, so they are dropped as soon as they have
    // been used.
    pending_.clear();
}

}  // namespace engine
