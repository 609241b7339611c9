// The painters' canvas quad.
#include "toolkit/painting/PaintQuad.h"

#include "engine/core/World.h"
#include "engine/render/Mesh.h"

namespace shell {

// Builds a two-triangle quad from half extents of pixels / 200, pairing vertices and UVs by index;
// 256 x 128 pixels puts the corners at x ±1.28, y ±0.64.
engine::Mesh* CreatePaintQuad(int width, int height) {
    float x = float(width) / 200, y = float(height) / 200;
    auto* mesh = engine::World::Current().Create<engine::Mesh>();
    mesh->SetVertices({{x, y, 0}, {x, -y, 0}, {-x, -y, 0}, {-x, y, 0}});
    mesh->SetUv({{1, 1}, {1, 0}, {0, 0}, {0, 1}});
    mesh->SetTriangles({0, 1, 2, 2, 3, 0});
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    return mesh;
}

} // namespace shell
