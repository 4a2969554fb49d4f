/*
 * Turns mesh and image files into shared assets for Resources. Register() ties the file extensions
 * to Load() and LoadTexture(); Load() reads the whole file, hands the text to the JSON or the OBJ
 * reader, and both readers end in Finish(), which checks the triangles before anything is computed
 * from them. A reader reports failure as null plus a text in `fault`, and Load() alone logs it
 * with the resource path, so the readers work on plain text without a file. Nothing is kept
 * between calls.
 */
#include "engine/render/MeshLoader.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/PngInfo.h"

namespace engine {

namespace {

using nlohmann::json;

// 64 MiB, checked before the text buffer is allocated.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Reads the file in one piece. On false `text` may already be resized or partly filled, so it must
// not be used.
bool ReadFile(const std::string& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg() answers -1 on failure; the sign is tested first because the cast would make that a
    // huge size.
    if (size < 0 || static_cast<std::size_t>(size) > kMaxFileBytes)
        return false;
    in.seekg(0);
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), size);
    return static_cast<bool>(in);
}

// Reads exactly `count` numbers into consecutive floats at `out`. A failure part way leaves the
// earlier ones written, which is harmless here as the callers then drop the mesh.
bool ReadVector(const json& value, float* out, int count) {
    if (!value.is_array() || value.size() != static_cast<std::size_t>(count))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!value[static_cast<std::size_t>(i)].is_number())
            return false;
        out[i] = value[static_cast<std::size_t>(i)].get<float>();
        // Tested after the conversion, since a number that fits a double, such as 1e39, is too
        // large for a float.
        if (!std::isfinite(out[i]))
            return false;
    }
    return true;
}

// A mesh read from a file: whole triangles, indices in range, a size we
// draw; then bounds (and normals, when the file gave none).
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh, bool hasNormals, std::string& fault) {
    // Must come first: ComputeNormals() looks vertices up by index and would read outside the list
    // if one were out of range.
    if (!mesh->Drawable()) {
        fault = mesh->indices.empty() ? "no triangles" : "an index names no vertex";
        return nullptr;
    }
    if (!hasNormals)
        mesh->ComputeNormals();
    mesh->ComputeBounds();
    return mesh;
}

// OBJ keeps one list of positions, one of texture coordinates and one of
// normals; a face corner names one of each (1-based, negative from the end).
struct ObjCorner {
    // 0 stands for "not given", which cannot clash with a real index because those start at 1. The
    // ordering below lets the struct be a map key.
    long position = 0;
    long uv = 0;
    long normal = 0;
    auto operator<=>(const ObjCorner&) const = default;
};

// Resolves one index of a face corner against the `count` entries read so far. An empty text
// succeeds and leaves `out` alone, so a caller that needs the index must test for empty itself.
bool ParseObjIndex(std::string_view text, std::size_t count, long& out) {
    if (text.empty())
        return true;  // left out: 0
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "3x" stops early and is refused, as is 0, which names
    // nothing in OBJ.
    if (error != std::errc() || end != text.data() + text.size() || value == 0)
        return false;
    const auto n = static_cast<long>(count);
    // With 8 entries, -1 becomes 8 and -8 becomes 1; -9 becomes 0 and fails the range test below.
    if (value < 0)
        value = n + value + 1;
    if (value < 1 || value > n)
        return false;
    out = value;
    return true;
}

}  // namespace

std::shared_ptr<Mesh> MeshLoader::ReadJson(std::string_view text, std::string& fault) {
    // With exceptions turned off, bad syntax comes back as a discarded value, so it takes the same
    // null-and-fault way out as other mistakes.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        fault = "not a JSON object";
        return nullptr;
    }
    // Unknown keys are refused so that a misspelt "normal" is reported instead of silently
    // ignored. "comment" is accepted and never read.
    for (const auto& [key, value] : doc.items()) {
        if (key != "positions" && key != "normals" && key != "uvs" && key != "triangles" &&
            key != "comment") {
            fault = "unknown key \"" + key + "\"";
            return nullptr;
        }
    }
    // A missing key gives a null value, which fails the list test below along with wrong types.
    const json positions = doc.value("positions", json());
    const json triangles = doc.value("triangles", json());
    if (!positions.is_array() || !triangles.is_array()) {
        fault = "\"positions\" and \"triangles\" must be lists";
        return nullptr;
    }
    // Checked before the vertices are allocated. The index list may hold three entries for each
    // allowed vertex.
    if (positions.size() > kMaxVertices || triangles.size() > 3 * kMaxVertices) {
        fault = "more vertices than a mesh may have";
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Passes x as the start of three floats, relying on glm keeping a vector's components side
        // by side.
        if (!ReadVector(positions[i], &mesh->vertices[i].position.x, 3)) {
            fault = "positions/" + std::to_string(i) + " is not [x, y, z]";
            return nullptr;
        }
    }
    const bool hasNormals = doc.contains("normals");
    // Both lists are optional, but one that is present must match the positions one to one, as
    // entry i goes to vertex i.
    for (const char* key : {"normals", "uvs"}) {
        if (!doc.contains(key))
            continue;
        const json& list = doc[key];
        const int size = std::string_view(key) == "uvs" ? 2 : 3;
        if (!list.is_array() || list.size() != positions.size()) {
            fault = std::string("\"") + key + "\" must have one entry per position";
            return nullptr;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            float* out = size == 2 ? &mesh->vertices[i].uv.x : &mesh->vertices[i].normal.x;
            if (!ReadVector(list[i], out, size)) {
                fault = std::string(key) + "/" + std::to_string(i) + " is not a vector of " +
                        std::to_string(size);
                return nullptr;
            }
        }
    }
    mesh->indices.reserve(triangles.size());
    for (const json& index : triangles) {
        // Negative and fractional numbers are not unsigned and fail here. The limit keeps the
        // value within 32 bits for the narrowing below; whether it names one of this mesh's
        // vertices is left to Finish().
        if (!index.is_number_unsigned() || index.get<std::uint64_t>() >= kMaxVertices) {
            fault = "\"triangles\" must hold vertex numbers from 0";
            return nullptr;
        }
        mesh->indices.push_back(index.get<std::uint32_t>());
    }
    // Authored normals may have any length and are scaled to 1. Near-zero ones stay as given,
    // since normalising them would divide by zero.
    if (hasNormals)
        for (MeshVertex& v : mesh->vertices)
            if (glm::length(v.normal) > 1e-12f)
                v.normal = glm::normalize(v.normal);
    return Finish(std::move(mesh), hasNormals, fault);
}

// Reads line by line, collecting positions, texture coordinates and normals in lists of their own,
// and builds vertices only as faces name them. A face can therefore refer only to entries above it
// in the file.
std::shared_ptr<Mesh> MeshLoader::ReadObj(std::string_view text, std::string& fault) {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
    // Corners already turned into vertices. Faces that name the same position, uv and normal share
    // one vertex; a difference in any of the three, as along a hard edge or a texture seam, makes
    // a new one.
    std::map<ObjCorner, std::uint32_t> made;
    auto mesh = std::make_shared<Mesh>();
    // One corner without a normal clears this, and Finish() then recomputes the normals of the
    // whole mesh, replacing those the file gave.
    bool allNormals = true;
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNumber = 0;
    const auto fail = [&](const std::string& what) {
        fault = "line " + std::to_string(lineNumber) + ": " + what;
        return nullptr;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#')
            continue;
        if (kind == "v" || kind == "vn") {
            glm::vec3 p;
            if (!(words >> p.x >> p.y >> p.z) || !std::isfinite(p.x + p.y + p.z))
                return fail("a " + kind + " line needs three numbers");
            // OBJ files are right-handed, as the tools that write them: the
            // engine's frame is left-handed, so x is mirrored (and, below,
            // each face's corners turned round).
            p.x = -p.x;
            (kind == "v" ? positions : normals).push_back(p);
        } else if (kind == "vt") {
            // Only two numbers are read; a third on the line is ignored. Texture coordinates are
            // not mirrored, unlike positions and normals.
            glm::vec2 t;
            if (!(words >> t.x >> t.y) || !std::isfinite(t.x + t.y))
                return fail("a vt line needs two numbers");
            uvs.push_back(t);
        } else if (kind == "f") {
            std::vector<std::uint32_t> face;
            std::string corner;
            while (words >> corner) {
                ObjCorner c;
                const std::string_view view(corner);
                // The forms are "p", "p/t", "p//n" and "p/t/n". For "3//7" the slashes are at 1
                // and 2, so the uv has length 2 - 1 - 1 = 0 and counts as left out, and the normal
                // is "7".
                const auto slash1 = view.find('/');
                const auto slash2 =
                    slash1 == std::string_view::npos ? slash1 : view.find('/', slash1 + 1);
                const std::string_view pos = view.substr(0, slash1);
                const std::string_view uv =
                    slash1 == std::string_view::npos
                        ? std::string_view{}
                        : view.substr(slash1 + 1, slash2 == std::string_view::npos
                                                      ? std::string_view::npos
                                                      : slash2 - slash1 - 1);
                const std::string_view normal =
                    slash2 == std::string_view::npos ? std::string_view{} : view.substr(slash2 + 1);
                // Only the position is compulsory, hence its own test for empty.
                if (pos.empty() || !ParseObjIndex(pos, positions.size(), c.position) ||
                    !ParseObjIndex(uv, uvs.size(), c.uv) ||
                    !ParseObjIndex(normal, normals.size(), c.normal))
                    return fail("face corner \"" + corner + "\" names nothing");
                // Looked up after the indices are resolved, so with 8 positions "8" and "-1" find
                // the same vertex.
                auto found = made.find(c);
                if (found == made.end()) {
                    // The limit counts distinct vertices, not corners, so reused corners cost
                    // nothing.
                    if (mesh->vertices.size() >= kMaxVertices)
                        return fail("more vertices than a mesh may have");
                    MeshVertex v;
                    v.position = positions[static_cast<std::size_t>(c.position - 1)];
                    if (c.uv > 0)
                        v.uv = uvs[static_cast<std::size_t>(c.uv - 1)];
                    if (c.normal > 0)
                        v.normal = glm::normalize(normals[static_cast<std::size_t>(c.normal - 1)]);
                    else
                        allNormals = false;
                    mesh->vertices.push_back(v);
                    found = made.emplace(c, static_cast<std::uint32_t>(mesh->vertices.size() - 1))
                                .first;
                }
                face.push_back(found->second);
            }
            // A polygon of n corners gives n - 2 triangles: corners 0 1 2 3 become (0, 2, 1) and
            // (0, 3, 2). The swapped order makes up for the mirrored x; one without the other
            // would turn the surface inside out.
            if (face.size() < 3)
                return fail("a face needs three corners or more");
            // A fan over the polygon, each triangle turned round (see above).
            for (std::size_t i = 1; i + 1 < face.size(); ++i)
                mesh->indices.insert(mesh->indices.end(), {face[0], face[i + 1], face[i]});
        }
        // Groups, objects, materials and smoothing lines do not change the
        // shape: they are passed over.
    }
    return Finish(std::move(mesh), allNormals, fault);
}

// Returns null after logging one error, for an unreadable file as for bad content.
std::shared_ptr<Mesh> MeshLoader::Load(const std::string& file, std::string_view resourcePath) {
    std::string text;
    if (!ReadFile(file, text)) {
        Log::Error("mesh \"" + std::string(resourcePath) + "\" (" + file + "): cannot be read");
        return nullptr;
    }
    std::string fault;
    // The match is exact and case-sensitive; any other ending goes to the JSON reader.
    const bool obj = file.size() >= 4 && file.compare(file.size() - 4, 4, ".obj") == 0;
    std::shared_ptr<Mesh> mesh = obj ? ReadObj(text, fault) : ReadJson(text, fault);
    if (!mesh)
        Log::Error("mesh \"" + std::string(resourcePath) + "\" (" + file + "): " + fault);
    return mesh;
}

std::shared_ptr<Texture> MeshLoader::LoadTexture(const std::string& file,
                                                 std::string_view resourcePath) {
    int width = 0;
    int height = 0;
    std::string fault;
    // Only the image's size is wanted here. The texture carries the file path and no pixels, so
    // decoding is left to whoever draws it.
    if (!PngInfo::ReadSize(file, width, height, fault)) {
        Log::Error("texture \"" + std::string(resourcePath) + "\" (" + file +
                   "): not a readable image (" + fault + ")");
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->image = file;
    texture->width = width;
    texture->height = height;
    return texture;
}

void MeshLoader::Register() {
    Resources::RegisterLoader<Mesh>({".json", ".obj"},
                                    [](const std::string& file, std::string_view path) {
                                        // The cast to the base type shares ownership with the
                                        // mesh, and a null from a failed load stays null.
                                        return std::static_pointer_cast<Asset>(Load(file, path));
                                    });
    Resources::RegisterLoader<Texture>(
        {".png"}, [](const std::string& file, std::string_view path) {
            return std::static_pointer_cast<Asset>(LoadTexture(file, path));
        });
}

}  // namespace engine
