// Decoding OBJ models into meshes.
#include "engine/bundle/MeshImport.h"

#include "engine/render/Mesh.h"

#include <map>
#include <tiny_obj_loader.h>
#include <tuple>
#include <utility>

namespace engine {
namespace {

using Corner = std::tuple<int, int, int>; // position, uv, normal (-1: none)

// Turns OBJ text into a mesh by merging equal face corners into shared vertices. DecodeObjMesh
// parses the text, then passes each corner in file order to AddCorner, which appends to one
// MeshData through a corner map that spans all shapes. The collected streams are moved into the
// Mesh only after every corner has passed.
struct MeshData {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
};

// The vertex of one face corner, added on first use; false when the corner points outside the file.
bool AddCorner(const tinyobj::attrib_t& a, const tinyobj::index_t& index, std::map<Corner, int>& known,
               MeshData& out) {
    Corner key{index.vertex_index, index.texcoord_index, index.normal_index};
    // Corners seen before skip the range checks, since only checked ones enter the map. A
    // triangulated quad with four distinct corners thus gives six indices but four vertices.
    if (auto it = known.find(key); it != known.end()) {
        out.triangles.push_back(it->second);
        return true;
    }
    // The whole element must fit: with 9 floats of width 3, index 2 passes (6 + 3 = 9) and index 3
    // fails. Negative values are refused before the cast to size_t.
    auto inside = [](int i, size_t size, int width) { return i >= 0 && size_t(i) * width + width <= size; };
    if (!inside(index.vertex_index, a.vertices.size(), 3) ||
        (index.texcoord_index >= 0 && !inside(index.texcoord_index, a.texcoords.size(), 2)) ||
        (index.normal_index >= 0 && !inside(index.normal_index, a.normals.size(), 3)))
        return false;
    const float* p = &a.vertices[size_t(index.vertex_index) * 3];
    out.vertices.push_back({-p[0], p[1], p[2]});
    if (index.texcoord_index >= 0) {
        const float* t = &a.texcoords[size_t(index.texcoord_index) * 2];
        out.uv.push_back({t[0], t[1]});
    }
    if (index.normal_index >= 0) {
        const float* n = &a.normals[size_t(index.normal_index) * 3];
        out.normals.push_back({-n[0], n[1], n[2]});
    }
    int vertex = int(out.vertices.size()) - 1;
    known.emplace(key, vertex);
    out.triangles.push_back(vertex);
    return true;
}

} // namespace

std::unique_ptr<Mesh> DecodeObjMesh(std::span<const uint8_t> bytes, std::string& error) {
    tinyobj::ObjReader reader;
    tinyobj::ObjReaderConfig config;
    config.triangulate = true;
    std::string text(bytes.begin(), bytes.end());
    if (!reader.ParseFromString(text, "", config)) {
        error = "not a readable OBJ model: " + reader.Error();
        return nullptr;
    }
    MeshData data;
    std::map<Corner, int> known;
    // Indices count into attributes shared by the whole file, so one map serves all shapes.
    for (const tinyobj::shape_t& shape : reader.GetShapes())
        for (const tinyobj::index_t& index : shape.mesh.indices)
            if (!AddCorner(reader.GetAttrib(), index, known, data)) {
                error = "a face of the OBJ model refers to a vertex it does not have";
                return nullptr;
            }
    if (data.triangles.empty() || data.triangles.size() % 3 != 0) {
        error = "the OBJ model has no triangles";
        return nullptr;
    }
    // Swapping the last two corners reverses the winding: (0, 1, 2) becomes (0, 2, 1).
    for (size_t i = 0; i + 2 < data.triangles.size(); i += 3)
        std::swap(data.triangles[i + 1], data.triangles[i + 2]);
    // A corner with a uv (or normal) and one without would misalign the streams: keep only
    // streams every vertex has.
    bool uvs = data.uv.size() == data.vertices.size(), normals = data.normals.size() == data.vertices.size();
    auto mesh = std::make_unique<Mesh>();
    // The stream sizes are compared before this point because the moves empty the vectors.
    mesh->SetVertices(std::move(data.vertices));
    if (uvs)
        mesh->SetUv(std::move(data.uv));
    mesh->SetTriangles(std::move(data.triangles));
    if (normals)
        mesh->SetNormals(std::move(data.normals));
    else
        mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace engine
