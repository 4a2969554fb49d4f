#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

// Reads the world's assets for Resources: meshes from a small JSON file or
// a Wavefront OBJ file, and material textures from PNG files. The formats
// are described in docs/data-files.md ("Meshes and materials").
class MeshLoader {
public:
    // Registers the mesh and texture loaders with Resources. Start-up calls
    // it once; calling it again (after Resources::Clear(true)) registers anew.
    static void Register();

    // One mesh file (".json" or ".obj"). None, with an error line naming the
    // file and the fault, when it cannot be used.
    static std::shared_ptr<Mesh> Load(const std::string& file, std::string_view resourcePath);
    static std::shared_ptr<Texture> LoadTexture(const std::string& file,
                                                std::string_view resourcePath);

    // The readers behind Load, on a file's text.
    static std::shared_ptr<Mesh> ReadJson(std::string_view text, std::string& fault);
    static std::shared_ptr<Mesh> ReadObj(std::string_view text, std::string& fault);

    // A mesh file is refused beyond this many vertices (and three times as
    // many indices): a typo in a generated file should not fill the memory.
    static constexpr std::size_t kMaxVertices = 1u << 20;
};

}  // namespace engine
