// The geometry of one UI element as graphics build it: vertices in the element's local space with
// colours and texture coordinates, and triangles. Plain value; main thread.
#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine {

class VertexHelper {
public:
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<int> indices;

    int VertexCount() const { return static_cast<int>(positions.size()); }
    bool Empty() const { return indices.empty(); }
    void Clear();
    void AddVert(Vector3 position, Color color, Vector2 uv);
    void AddTriangle(int a, int b, int c);
    // Four corners in order round the quad (bottom-left, top-left, top-right, bottom-right), two
    // triangles.
    void AddQuad(const Vector3 corners[4], const Vector2 uv[4], Color color);
    // An axis-aligned quad: rect in local space, uvRect in texture coordinates.
    void AddRect(const Rect& rect, const Rect& uvRect, Color color);
};

} // namespace engine
