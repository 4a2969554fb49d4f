#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/data/BuildPlan.h"
#include "engine/data/ComponentType.h"
#include "engine/data/FaultList.h"
#include "engine/data/RecordType.h"
#include "engine/data/ValueType.h"

namespace engine {

class TypeRegistry;

// Reads JSON values into fields, by the fields' ValueType, reporting every
// fault (file, JSON pointer, reason) and carrying on.
//
// Paths in references are resolved against `plan`: the objects of the file
// being read. Data assets have no plan; they live outside scenes and refer
// to no objects.
class ValueReader {
public:
    ValueReader(std::string file, FaultList& faults, BuildPlan* plan);

    void Read(const ValueType& type, void* slot, const nlohmann::json& value,
              const std::string& at);
    // Reads an object of fields into `self`, an instance of `type`.
    void ReadFields(const RecordType& type, void* self, const nlohmann::json& fields,
                    const std::string& at);

    // Reports every key of `object` that is not one of `keys` (and not
    // "comment", which any object of a data file may carry).
    void OnlyKeys(const nlohmann::json& object, std::initializer_list<std::string_view> keys,
                  const std::string& at);
    // A short description of a JSON value for fault reasons: 3, "abc", a list.
    static std::string Describe(const nlohmann::json& value);

    void Fault(const std::string& at, std::string reason) {
        faults_.Add(file_, at, std::move(reason));
    }
    const std::string& File() const { return file_; }
    FaultList& Faults() { return faults_; }

    // Values nest this deep at most (lists of records of lists...).
    static constexpr int kMaxDepth = 64;

private:
    void ReadNumber(const ValueType& type, void* slot, const nlohmann::json& value,
                    const std::string& at);
    void ReadVector(int size, float* out, const nlohmann::json& value, const std::string& at);
    void ReadColor(void* slot, const nlohmann::json& value, const std::string& at);
    void ReadEnum(const ValueType& type, void* slot, const nlohmann::json& value,
                  const std::string& at);
    void ReadList(const ValueType& type, void* slot, const nlohmann::json& value,
                  const std::string& at);
    void ReadRecord(const ValueType& type, void* slot, const nlohmann::json& value,
                    const std::string& at);
    void ReadObjectRef(const ValueType& type, void* slot, const nlohmann::json& value,
                       const std::string& at);
    void ReadComponentRef(const ValueType& type, void* slot, const nlohmann::json& value,
                          const std::string& at);
    struct ComponentRefForm {
        const nlohmann::json* path = nullptr;
        std::string pathAt;
        const ComponentType* named = nullptr;  // null: any component that fits
    };
    bool ReadComponentRefForm(const nlohmann::json& value, const std::string& at,
                              ComponentRefForm& form);
    void ReadAssetRef(const ValueType& type, void* slot, const nlohmann::json& value,
                      const std::string& at);
    void ReadEvent(void* slot, const nlohmann::json& value, const std::string& at);
    // One call of an editor-bound event, checked; made into a BoundEvent
    // call once its objects exist.
    struct PendingCall {
        PlannedObject* object = nullptr;
        Component* component = nullptr;            // null: an operation of the object itself
        const OperationInfo* operation = nullptr;  // of the component
        BoundEvent::Operation objectOperation;     // of the object
        std::string name;
        BoundEvent::Argument argument;
        PlannedObject* argumentObject = nullptr;
    };
    bool ReadCall(const nlohmann::json& call, const std::string& at, PendingCall& out);
    bool ReadCallTarget(const nlohmann::json& call, const std::string& at, PendingCall& out,
                        ArgumentKind& kind);
    bool ReadObjectCall(const std::string& at, PendingCall& out, ArgumentKind& kind);
    bool ReadComponentCall(const nlohmann::json& call, const std::string& at, PendingCall& out,
                           ArgumentKind& kind);
    bool ReadArgument(ArgumentKind kind, const nlohmann::json& call, const std::string& at,
                      PendingCall& out);
    static void AddCall(BoundEvent& event, const PendingCall& call);

    // Null (with a fault) when the file has no objects or the path is bad.
    PlannedObject* ResolveObject(const nlohmann::json& path, const std::string& at);
    void Expected(const std::string& what, const nlohmann::json& value, const std::string& at);

    std::string file_;
    FaultList& faults_;
    BuildPlan* plan_;
    const TypeRegistry& registry_;
    int depth_ = 0;
};

}  // namespace engine
