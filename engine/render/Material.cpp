/*
 * Registers Material as a data asset with its authored fields and builds the default on first use;
 * callers of Default() share that one object, so changing it changes every display that falls back
 * on it.
 */
#include "engine/render/Material.h"

#include "engine/data/Registration.h"

namespace engine {

const std::shared_ptr<Material>& Material::Default() {
    static const std::shared_ptr<Material> material = std::make_shared<Material>();
    return material;
}

KAV_REGISTER_DATA_ASSET(Material, "Material",
                        .Field("color", &Material::color)
                            .Field("texture", &Material::texture)
                            .Field("tiling", &Material::tiling)
                            .Field("textureOffset", &Material::textureOffset)
                            .Field("lit", &Material::lit));

}  // namespace engine
