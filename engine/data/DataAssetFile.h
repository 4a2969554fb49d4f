#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Resources.h"

namespace engine {

class FaultList;
struct DataAssetType;

// Data-asset files: {"type": "AdParamSO", "fields": {...}}, one typed record
// loaded by resource path (Resources/广告参数SO.json is "广告参数SO").
class DataAssetFile {
public:
    // Resources' loader for `type`: the file must hold that type. None, with
    // the faults as error lines, when it is refused.
    static std::shared_ptr<Asset> Load(const DataAssetType& type, const std::string& file);

    // Reads `file` as a data asset of `type`; none when it has faults.
    static std::shared_ptr<Asset> Read(const DataAssetType& type, const std::string& file,
                                       FaultList& faults);
};

}  // namespace engine
