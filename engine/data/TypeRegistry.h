#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/data/ComponentType.h"
#include "engine/data/DataAssetType.h"
#include "engine/data/EnumType.h"
#include "engine/data/RecordType.h"

namespace engine {

// Every type data files can name: components, records, data assets and
// enumerations. Types add themselves while the program starts (see
// Registration.h); the registry only grows, so what it hands out stays valid.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    void AddComponent(ComponentType type);
    void AddRecord(RecordType type);
    void AddDataAsset(DataAssetType type);
    void AddEnum(EnumType type);

    const ComponentType* FindComponent(std::string_view name) const;
    const ComponentType* ComponentOf(std::type_index type) const;
    const RecordType* RecordOf(std::type_index type) const;  // records only
    const DataAssetType* FindDataAsset(std::string_view name) const;
    const DataAssetType* DataAssetOf(std::type_index type) const;
    std::vector<const DataAssetType*> DataAssets() const;
    const EnumType* EnumOf(std::type_index type) const;
    // The registered name of any registered type, or "" when it has none.
    std::string NameOf(std::type_index type) const;

    // Fields and operations, including those of the registered types a type
    // extends. `self` is the instance as `type`'s registered C++ type.
    struct FieldSlot {
        const FieldInfo* field = nullptr;
        void* slot = nullptr;
    };
    FieldSlot FindField(const RecordType& type, void* self, std::string_view name) const;
    void ForEachField(const RecordType& type, void* self,
                      const std::function<void(const FieldInfo&, void* slot)>& visit) const;
    const OperationInfo* FindOperation(const ComponentType& type, std::string_view name) const;
    std::vector<std::string> FieldNames(const RecordType& type) const;
    std::vector<std::string> OperationNames(const ComponentType& type) const;

    // Mistakes made while registering (a name given twice, a field named
    // twice); start-up and the asset check report them.
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    TypeRegistry();
    const RecordType* AnyRecordOf(std::type_index type) const;
    bool ClaimName(const std::string& name, std::type_index type, const char* what);
    void CheckFields(const RecordType& type);

    std::vector<std::unique_ptr<ComponentType>> components_;
    std::vector<std::unique_ptr<RecordType>> records_;
    std::vector<std::unique_ptr<DataAssetType>> dataAssets_;
    std::vector<std::unique_ptr<EnumType>> enums_;
    std::map<std::string, const ComponentType*, std::less<>> componentsByName_;
    std::map<std::string, const DataAssetType*, std::less<>> dataAssetsByName_;
    std::map<std::type_index, const RecordType*> anyByType_;  // components, records, data assets
    std::map<std::type_index, const ComponentType*> componentsByType_;
    std::map<std::type_index, const RecordType*> recordsByType_;
    std::map<std::type_index, const DataAssetType*> dataAssetsByType_;
    std::map<std::type_index, const EnumType*> enumsByType_;
    std::map<std::string, std::type_index, std::less<>> names_;
    std::vector<std::string> problems_;
};

}  // namespace engine
