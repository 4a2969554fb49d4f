#pragma once

#include <memory>

#include "engine/core/Resources.h"
#include "engine/data/RecordType.h"

namespace engine {

// A data asset type: a record that is also an Asset, loaded by resource path
// from a file that names the type.
struct DataAssetType : RecordType {
    std::shared_ptr<Asset> (*create)() = nullptr;
    void* (*self)(Asset& asset) = nullptr;  // the asset as its registered type
};

}  // namespace engine
