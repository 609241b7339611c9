// Mesh data and its checks.
#include "engine/render/Mesh.h"

#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

// Stores geometry as parallel vertex streams plus one index list per submesh, and keeps them
// consistent so that drawing can use them without further checks. Vertices come first: the uv,
// colour, normal and triangle setters test their input against the current vertex count and leave
// the old data in place when it does not fit. Bounds are stored separately and follow vertex
// changes only when RecalculateBounds runs, directly or through SetTriangles. View then exposes
// one submesh together with the shared streams as raw pointers.
SHELL_DEFINE_TYPE(Mesh) {}

// Starts with one empty submesh. SetSubMeshCount, SetTriangles and Clear keep at least one as
// well, so SubMeshCount() - 1 is a valid index.
Mesh::Mesh() : m_submeshes(1) {}

bool Mesh::CheckStream(size_t size, const char* stream) const {
    // An empty array passes at any vertex count: it means the stream is absent, and setting one is
    // how a stream is removed.
    if (size == 0 || size == m_vertices.size())
        return true;
    Log::Error(std::string("Mesh.") + stream +
               " is out of bounds: the array needs to be the size of the vertex array (" +
               std::to_string(m_vertices.size()) + "), not " + std::to_string(size) + ".");
    return false;
}

bool Mesh::CheckTriangles(const std::vector<int>& triangles) const {
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh: failed setting triangles: the index count (" + std::to_string(triangles.size()) +
                   ") is not a multiple of 3.");
        return false;
    }
    // Every index is tested here because RecalculateNormals later reads m_vertices with these
    // indices unchecked. The test for negatives comes first, since the cast would turn -1 into a
    // huge size.
    for (int i : triangles)
        if (i < 0 || size_t(i) >= m_vertices.size()) {
            Log::Error(
                "Mesh: failed setting triangles: some indices are referencing out of bounds vertices.");
            return false;
        }
    return true;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    // Taken before the move replaces the old vertices. With an equal count all streams and indices
    // still fit, so an update in place keeps them; the bounds stay as they were in either case.
    bool resized = vertices.size() != m_vertices.size();
    m_vertices = std::move(vertices);
    if (!resized)
        return;
    if (!m_uv.empty() && m_uv.size() != m_vertices.size())
        m_uv.clear();
    if (!m_colors.empty() && m_colors.size() != m_vertices.size())
        m_colors.clear();
    if (!m_normals.empty() && m_normals.size() != m_vertices.size())
        m_normals.clear();
    // A submesh that no longer fits is emptied rather than erased, so the others keep their
    // numbers. Going from 4 vertices to 3 keeps {0, 1, 2} but empties {0, 2, 3}, with a logged
    // error.
    for (auto& triangles : m_submeshes)
        if (!triangles.empty() && !CheckTriangles(triangles))
            triangles.clear();
}

void Mesh::SetUv(std::vector<Vector2> uv) {
    if (CheckStream(uv.size(), "uv"))
        m_uv = std::move(uv);
}

void Mesh::SetColors(std::vector<Color> colors) {
    if (CheckStream(colors.size(), "colors"))
        m_colors = std::move(colors);
}

std::vector<Color32> Mesh::Colors32() const {
    std::vector<Color32> out;
    out.reserve(m_colors.size());
    for (const Color& c : m_colors)
        out.emplace_back(c);
    return out;
}

void Mesh::SetColors32(const std::vector<Color32>& colors) {
    if (!CheckStream(colors.size(), "colors32"))
        return;
    m_colors.clear();
    for (const Color32& c : colors)
        m_colors.emplace_back(c);
}

bool Mesh::CheckRange(size_t first, size_t count, size_t size, const char* stream) const {
    // Subtracting after the first test avoids first + count, which could wrap around for huge
    // values. With 10 entries, first 8 and count 3 fail because 3 > 10 - 8.
    if (first <= size && count <= size - first)
        return true;
    Log::Error(std::string("Mesh.") + stream + ": the range " + std::to_string(first) + " + " +
               std::to_string(count) + " is out of bounds of " + std::to_string(size) + " entries.");
    return false;
}

void Mesh::SetVertexRange(size_t first, const Vector3* vertices, size_t count) {
    if (CheckRange(first, count, m_vertices.size(), "SetVertexRange"))
        std::copy(vertices, vertices + count, m_vertices.begin() + std::ptrdiff_t(first));
}

void Mesh::SetColorRange(size_t first, const Color32* colors, size_t count) {
    // Checked against the colour stream, not the vertices: a mesh without colours has size 0 here
    // and refuses any non-empty range.
    if (!CheckRange(first, count, m_colors.size(), "SetColorRange"))
        return;
    Color* out = m_colors.data() + first;
    for (size_t i = 0; i < count; ++i)
        out[i] = colors[i];
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    if (CheckStream(normals.size(), "normals"))
        m_normals = std::move(normals);
}

void Mesh::SetSubMeshCount(int count) {
    if (count > kMaxSubMeshCount) {
        Log::Error("Mesh.subMeshCount: " + std::to_string(count) +
                   " submeshes asked for; a mesh has at most " + std::to_string(kMaxSubMeshCount) + ".");
        return;
    }
    // Zero and negative counts become 1 to keep the one-submesh minimum.
    if (count < 1)
        count = 1;
    // Submeshes that remain keep their triangles, added ones are empty, and those past the new
    // count are lost.
    m_submeshes.resize(size_t(count));
}

std::vector<int> Mesh::Triangles() const {
    std::vector<int> all;
    for (const auto& triangles : m_submeshes)
        all.insert(all.end(), triangles.begin(), triangles.end());
    return all;
}

void Mesh::SetTriangles(std::vector<int> triangles) {
    if (!CheckTriangles(triangles))
        return;
    m_submeshes.assign(1, std::move(triangles));
    RecalculateBounds();
}

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
    // Static, so that the reference returned for a bad submesh number stays valid after the call.
    static const std::vector<int> none;
    if (submesh < 0 || submesh >= SubMeshCount()) {
        Log::Error("Mesh.GetTriangles: submesh " + std::to_string(submesh) + " does not exist.");
        return none;
    }
    return m_submeshes[size_t(submesh)];
}

void Mesh::SetTriangles(std::vector<int> triangles, int submesh, bool calculateBounds) {
    if (submesh < 0 || submesh >= SubMeshCount()) {
        Log::Error("Mesh.SetTriangles: submesh " + std::to_string(submesh) + " does not exist.");
        return;
    }
    if (!CheckTriangles(triangles))
        return;
    m_submeshes[size_t(submesh)] = std::move(triangles);
    // The bounds cover all vertices, not just this submesh, so a caller filling several submeshes
    // can pass false and settle the bounds once at the end.
    if (calculateBounds)
        RecalculateBounds();
}

void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        m_bounds = Bounds();
        return;
    }
    Vector3 mn = m_vertices[0], mx = m_vertices[0];
    for (const Vector3& v : m_vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    m_bounds.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(m_vertices.size());
    for (const auto& triangles : m_submeshes)
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            // Left unnormalized on purpose of the weighting: the cross product's length is twice
            // the triangle's area, so larger triangles pull harder on shared vertices. Legs of 2
            // and 2 at a right angle give length 4, legs of 1 and 1 give length 1.
            Vector3 n = Vector3::Cross(m_vertices[size_t(b)] - m_vertices[size_t(a)],
                                       m_vertices[size_t(c)] - m_vertices[size_t(a)]);
            normals[size_t(a)] += n;
            normals[size_t(b)] += n;
            normals[size_t(c)] += n;
        }
    for (Vector3& n : normals)
        n = n.Normalized();
    m_normals = std::move(normals);
}

void Mesh::Clear() {
    m_vertices.clear();
    m_uv.clear();
    m_colors.clear();
    m_normals.clear();
    m_submeshes.assign(1, {});
    m_bounds = Bounds();
}

GeometryView Mesh::View(int submesh) const {
    GeometryView v;
    if (submesh < 0 || submesh >= SubMeshCount())
        return v;
    // These pointers refer to the mesh's own arrays, so a view must not be kept across a call that
    // resizes or replaces them.
    v.positions = m_vertices.data();
    v.vertexCount = int(m_vertices.size());
    v.uvs = m_uv.empty() ? nullptr : m_uv.data();
    v.colors = m_colors.empty() ? nullptr : m_colors.data();
    v.normals = m_normals.empty() ? nullptr : m_normals.data();
    v.indices = m_submeshes[size_t(submesh)].data();
    v.indexCount = int(m_submeshes[size_t(submesh)].size());
    return v;
}

} // namespace engine
