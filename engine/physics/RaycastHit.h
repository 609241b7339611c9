// What a 3D ray query reports about one hit. A plain value holding a handle, so a kept copy never
// dangles; main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;

struct RaycastHit {
    Handle<Collider> collider; // empty when nothing was hit
    Vector3 point;
    Vector3 normal; // the surface normal (a mesh triangle's face normal)
    float distance = 0;
    // Mesh colliders only: the hit triangle, the barycentric weights of its three corners, and the
    // texture coordinate interpolated from the mesh's uvs with them (zero without uvs).
    int triangleIndex = -1;
    Vector3 barycentricCoordinate;
    Vector2 textureCoord;

    explicit operator bool() const { return collider.IsAlive(); }
};

} // namespace engine
