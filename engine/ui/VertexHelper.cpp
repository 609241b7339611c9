// UI geometry building.
#include "engine/ui/VertexHelper.h"

namespace engine {

// Empties all four arrays together, since vertex i is spread over positions, uvs and colors.
void VertexHelper::Clear() {
    positions.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
}

void VertexHelper::AddVert(Vector3 position, Color color, Vector2 uv) {
    positions.push_back(position);
    colors.push_back(color);
    uvs.push_back(uv);
}

// Indices are stored as given, so the caller must pass existing vertices.
void VertexHelper::AddTriangle(int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void VertexHelper::AddQuad(const Vector3 corners[4], const Vector2 uv[4], Color color) {
    // Taken before the vertices are added, so the indices are relative to this quad. With 4
    // vertices present, the triangles are 4, 5, 6 and 6, 7, 4.
    int first = VertexCount();
    for (int i = 0; i < 4; ++i)
        AddVert(corners[i], color, uv[i]);
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

void VertexHelper::AddRect(const Rect& r, const Rect& uv, Color color) {
    // Corners and texture coordinates must keep the same order.
    const Vector3 corners[4] = {
        {r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
    const Vector2 uvs4[4] = {
        {uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}};
    AddQuad(corners, uvs4, color);
}

} // namespace engine
