// Mesh geometry: vertices, texture coordinates, colours (kept as floats, so colours above 1 reach the
// shader), normals, triangles in one or more submeshes, and bounds. Setters check array sizes and
// index ranges and refuse bad data with a logged error. Main thread.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/DrawPipeline.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Mesh final : public Object {
    SHELL_OBJECT(Mesh, Object)
public:
    Mesh();

    const std::vector<Vector3>& Vertices() const { return m_vertices; }
    // Changing the vertex count drops streams and triangles that no longer fit.
    void SetVertices(std::vector<Vector3> vertices);
    int VertexCount() const { return int(m_vertices.size()); }
    const std::vector<Vector2>& Uv() const { return m_uv; }
    void SetUv(std::vector<Vector2> uv);
    const std::vector<Color>& Colors() const { return m_colors; }
    void SetColors(std::vector<Color> colors);
    std::vector<Color32> Colors32() const;
    void SetColors32(const std::vector<Color32>& colors);
    const std::vector<Vector3>& Normals() const { return m_normals; }
    void SetNormals(std::vector<Vector3> normals);
    // Overwrite vertices or colours from index `first` on, in place (the vertex count stays), for
    // meshes rewritten every frame such as particles; a range past the end is refused with a logged
    // error. Colours set this way need a colour stream of the vertex count already.
    void SetVertexRange(size_t first, const Vector3* vertices, size_t count);
    void SetColorRange(size_t first, const Color32* colors, size_t count);

    int SubMeshCount() const { return int(m_submeshes.size()); }
    static constexpr int kMaxSubMeshCount = 1024;
    void SetSubMeshCount(int count); // more than kMaxSubMeshCount is refused with an error
    // All submeshes' triangles, in order.
    std::vector<int> Triangles() const;
    // Replaces submesh 0 with the triangles and makes it the only one.
    void SetTriangles(std::vector<int> triangles);
    const std::vector<int>& GetTriangles(int submesh) const;
    void SetTriangles(std::vector<int> triangles, int submesh, bool calculateBounds = true);

    const Bounds& GetBounds() const { return m_bounds; }
    void SetBounds(const Bounds& bounds) { m_bounds = bounds; }
    void RecalculateBounds();
    // Area-weighted vertex normals of the triangles.
    void RecalculateNormals();

    // A hint that the mesh changes often; drawing is the same either way.
    void MarkDynamic() { m_dynamic = true; }
    bool IsDynamic() const { return m_dynamic; }
    // Removes all geometry.
    void Clear();

    // The geometry of a submesh for drawing.
    GeometryView View(int submesh) const;

private:
    bool CheckStream(size_t size, const char* stream) const;
    bool CheckTriangles(const std::vector<int>& triangles) const;
    bool CheckRange(size_t first, size_t count, size_t size, const char* stream) const;

    std::vector<Vector3> m_vertices;
    std::vector<Vector2> m_uv;
    std::vector<Color> m_colors;
    std::vector<Vector3> m_normals;
    std::vector<std::vector<int>> m_submeshes;
    Bounds m_bounds;
    bool m_dynamic = false;
};

} // namespace engine
