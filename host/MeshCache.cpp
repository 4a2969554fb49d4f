/*
 * Uploads each mesh to GL buffers when it is first asked for and hands out the same buffers while
 * its entry lasts. Get stamps an entry with the current frame, and EndFrame advances that frame
 * and periodically drops entries that have gone stale. Uploading and releasing both call GL, so
 * the context must be current for them, including when the cache is destroyed.
 */
#include "host/MeshCache.h"

#include <cstddef>

#include "engine/render/Mesh.h"

namespace KAV::Host {

namespace {

// Frames a mesh nobody else holds keeps its buffers (a scene being swapped
// for a similar one reuses them).
constexpr std::uint64_t kKeepUnusedFrames = 600;

}  // namespace

MeshCache::~MeshCache() {
    for (auto& [mesh, entry] : entries_)
        Release(entry.buffers);
}

const MeshCache::Buffers* MeshCache::Get(const std::shared_ptr<const engine::Mesh>& mesh) {
    if (!mesh)
        return nullptr;
    auto found = entries_.find(mesh.get());
    if (found == entries_.end()) {
        Entry entry;
        // Holding the mesh keeps its address, the map key, from being reused by a different mesh
        // while the entry exists.
        entry.mesh = mesh;
        // A mesh that isn't drawable still gets an entry, without buffers, and Get answers null
        // for it.
        if (mesh->Drawable())
            entry.buffers = Upload(*mesh);
        found = entries_.emplace(mesh.get(), std::move(entry)).first;
    }
    found->second.lastUsed = frame_;
    // The pointer leads into the entry, so don't keep it past EndFrame, which may erase it.
    return found->second.buffers.indexCount > 0 ? &found->second.buffers : nullptr;
}

void MeshCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0)
        return;  // looked over once a second is enough
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = it->second;
        // A count of one means only the cache holds the mesh. Last used at frame 60, it survives
        // the check at 660 (600 is not more than 600) and goes at 720.
        if (entry.mesh.use_count() == 1 && frame_ - entry.lastUsed > kKeepUnusedFrames) {
            Release(entry.buffers);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

MeshCache::Buffers MeshCache::Upload(const engine::Mesh& mesh) {
    Buffers b;
    glGenVertexArrays(1, &b.vertexArray);
    glBindVertexArray(b.vertexArray);
    glGenBuffers(1, &b.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(engine::MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(engine::MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::MeshVertex, uv)));
    glGenBuffers(1, &b.indices);
    // The vertex array records this binding, so it must still be bound here.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    b.indexCount = static_cast<GLsizei>(mesh.indices.size());
    return b;
}

void MeshCache::Release(Buffers& b) {
    if (b.vertexArray != 0)
        glDeleteVertexArrays(1, &b.vertexArray);
    if (b.vertices != 0)
        glDeleteBuffers(1, &b.vertices);
    if (b.indices != 0)
        glDeleteBuffers(1, &b.indices);
    b = {};
}

}  // namespace KAV::Host
