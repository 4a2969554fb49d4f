#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

namespace engine {
class Mesh;
}

namespace KAV::Host {

// The GL buffers of the meshes the world draws: made the first time a mesh
// is drawn and kept while it is in use. A mesh asset does not change once
// loaded, so its buffers never need refreshing. Needs the renderer's GL
// context current whenever it is used or destroyed.
class MeshCache {
public:
    struct Buffers {
        GLuint vertexArray = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
    };

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The buffers of `mesh`; null for a mesh with nothing to draw.
    const Buffers* Get(const std::shared_ptr<const engine::Mesh>& mesh);
    // Ends a frame: meshes only the cache still holds, unused for a while,
    // give their buffers back.
    void EndFrame();

    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        // Held so that the address keying the entry cannot be reused by
        // another mesh while the entry lives.
        std::shared_ptr<const engine::Mesh> mesh;
        Buffers buffers;
        std::uint64_t lastUsed = 0;
    };

    static Buffers Upload(const engine::Mesh& mesh);
    static void Release(Buffers& buffers);

    std::unordered_map<const engine::Mesh*, Entry> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace KAV::Host
