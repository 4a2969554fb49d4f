#include "engine/render/MeshPrimitives.h"

#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

constexpr int kAround = 24;  // segments around a round shape
constexpr int kRings = 8;    // latitude rings per hemisphere

class Builder {
public:
    explicit Builder(Mesh& mesh) : mesh_(mesh) {}

    std::uint32_t Vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
        mesh_.vertices.push_back({position, glm::normalize(normal), uv});
        return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
    }

    // A triangle facing the way its corners' normals point, whichever order
    // the corners come in: the shapes are written by where their corners
    // are, and the winding follows from the normals.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const MeshVertex& va = mesh_.vertices[a];
        const MeshVertex& vb = mesh_.vertices[b];
        const MeshVertex& vc = mesh_.vertices[c];
        const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f)
            std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    // A flat quad; corners in order around its edge.
    void Quad(std::array<glm::vec3, 4> corners, glm::vec3 normal) {
        const std::array<glm::vec2, 4> uv{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1),
                                          glm::vec2(0, 1)};
        std::array<std::uint32_t, 4> v{};
        for (std::size_t i = 0; i < 4; ++i)
            v[i] = Vertex(corners[i], normal, uv[i]);
        Triangle(v[0], v[1], v[2]);
        Triangle(v[0], v[2], v[3]);
    }

    // Joins two rings of kAround + 1 vertices each (the last repeats the
    // first's place with u = 1) with quads.
    void Band(std::uint32_t lower, std::uint32_t upper) {
        for (std::uint32_t i = 0; i < kAround; ++i) {
            Triangle(lower + i, lower + i + 1, upper + i + 1);
            Triangle(lower + i, upper + i + 1, upper + i);
        }
    }

    // A ring at height y of radius r; normals from `normalY` (0: straight
    // out) and the radius direction.
    std::uint32_t Ring(float y, float r, float normalY, float normalOut, float v) {
        const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
        for (int i = 0; i <= kAround; ++i) {
            const float u = static_cast<float>(i) / kAround;
            const float angle = u * glm::two_pi<float>();
            const glm::vec3 out(std::cos(angle), 0.0f, std::sin(angle));
            mesh_.vertices.push_back({glm::vec3(out.x * r, y, out.z * r),
                                      glm::normalize(out * normalOut + glm::vec3(0, normalY, 0)),
                                      glm::vec2(u, v)});
        }
        return first;
    }

    // A flat disc closing a round shape at height y, facing up or down.
    void Cap(float y, float r, bool up) {
        const glm::vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
        const std::uint32_t centre = Vertex({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
        const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
        for (int i = 0; i <= kAround; ++i) {
            const float angle = static_cast<float>(i) / kAround * glm::two_pi<float>();
            const glm::vec2 c(std::cos(angle), std::sin(angle));
            Vertex({c.x * r, y, c.y * r}, normal, c * 0.5f + 0.5f);
        }
        for (std::uint32_t i = 0; i < kAround; ++i)
            Triangle(centre, first + i, first + i + 1);
    }

private:
    Mesh& mesh_;
};

void MakeBox(Builder& b) {
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 normal(0.0f);
            normal[axis] = side;
            // Two axes across the face.
            glm::vec3 u(0.0f);
            glm::vec3 v(0.0f);
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            const glm::vec3 centre = normal * h;
            b.Quad({centre - u * h - v * h, centre + u * h - v * h, centre + u * h + v * h,
                    centre - u * h + v * h},
                   normal);
        }
    }
}

// Rings from the bottom pole to the top one; a capsule's hemispheres sit
// `stretch` above and below the middle, joined by a band straight up.
void MakeRounded(Builder& b, float stretch, float totalHeight) {
    const float r = 0.5f;
    std::uint32_t previous = 0;
    bool first = true;
    for (int half = 0; half < 2; ++half) {
        const float centreY = half == 0 ? -stretch : stretch;
        for (int i = 0; i <= kRings; ++i) {
            // A sphere's two halves share the equator: one ring of it.
            if (half == 1 && i == 0 && stretch == 0.0f)
                continue;
            // Latitude from -90 to 0 degrees in the lower half, 0 to 90 in the upper.
            const float lat =
                (static_cast<float>(half * kRings + i) / (2 * kRings) - 0.5f) * glm::pi<float>();
            const float y = centreY + std::sin(lat) * r;
            const float ringR = std::max(std::cos(lat) * r, 1e-4f);
            const std::uint32_t ring = b.Ring(y, ringR, std::sin(lat), std::cos(lat),
                                              (y + totalHeight * 0.5f) / totalHeight);
            if (!first)
                b.Band(previous, ring);
            previous = ring;
            first = false;
        }
    }
}

void MakeCylinder(Builder& b) {
    const float r = 0.5f;
    const std::uint32_t lower = b.Ring(-1.0f, r, 0.0f, 1.0f, 0.0f);
    const std::uint32_t upper = b.Ring(1.0f, r, 0.0f, 1.0f, 1.0f);
    b.Band(lower, upper);
    b.Cap(1.0f, r, true);
    b.Cap(-1.0f, r, false);
}

void MakePlane(Builder& b) {
    const float h = 5.0f;
    b.Quad({glm::vec3(-h, 0, -h), glm::vec3(h, 0, -h), glm::vec3(h, 0, h), glm::vec3(-h, 0, h)},
           {0.0f, 1.0f, 0.0f});
}

void MakeRamp(Builder& b) {
    const float h = 0.5f;
    // Bottom, back and the slope.
    b.Quad({glm::vec3(-h, -h, -h), glm::vec3(h, -h, -h), glm::vec3(h, -h, h), glm::vec3(-h, -h, h)},
           {0.0f, -1.0f, 0.0f});
    b.Quad({glm::vec3(-h, -h, h), glm::vec3(h, -h, h), glm::vec3(h, h, h), glm::vec3(-h, h, h)},
           {0.0f, 0.0f, 1.0f});
    b.Quad({glm::vec3(-h, -h, -h), glm::vec3(h, -h, -h), glm::vec3(h, h, h), glm::vec3(-h, h, h)},
           glm::normalize(glm::vec3(0.0f, 1.0f, -1.0f)));
    // The two triangular sides.
    for (float side : {-h, h}) {
        const glm::vec3 normal(side > 0 ? 1.0f : -1.0f, 0.0f, 0.0f);
        const std::uint32_t a = b.Vertex({side, -h, -h}, normal, {0, 0});
        const std::uint32_t c = b.Vertex({side, -h, h}, normal, {1, 0});
        const std::uint32_t d = b.Vertex({side, h, h}, normal, {1, 1});
        b.Triangle(a, c, d);
    }
}

}  // namespace

std::shared_ptr<Mesh> MeshPrimitives::Make(MeshPrimitive shape) {
    if (shape == MeshPrimitive::None)
        return nullptr;
    auto mesh = std::make_shared<Mesh>();
    Builder b(*mesh);
    switch (shape) {
        case MeshPrimitive::None:
            break;
        case MeshPrimitive::Box:
            MakeBox(b);
            break;
        case MeshPrimitive::Sphere:
            MakeRounded(b, 0.0f, 1.0f);
            break;
        case MeshPrimitive::Capsule:
            MakeRounded(b, 0.5f, 2.0f);
            break;
        case MeshPrimitive::Cylinder:
            MakeCylinder(b);
            break;
        case MeshPrimitive::Plane:
            MakePlane(b);
            break;
        case MeshPrimitive::Ramp:
            MakeRamp(b);
            break;
    }
    mesh->ComputeBounds();
    return mesh;
}

const std::shared_ptr<Mesh>& MeshPrimitives::Get(MeshPrimitive shape) {
    static const std::array<std::shared_ptr<Mesh>, 7> meshes{nullptr,
                                                             Make(MeshPrimitive::Box),
                                                             Make(MeshPrimitive::Sphere),
                                                             Make(MeshPrimitive::Capsule),
                                                             Make(MeshPrimitive::Cylinder),
                                                             Make(MeshPrimitive::Plane),
                                                             Make(MeshPrimitive::Ramp)};
    const auto index = static_cast<std::size_t>(shape);
    return index < meshes.size() ? meshes[index] : meshes[0];
}

}  // namespace engine
