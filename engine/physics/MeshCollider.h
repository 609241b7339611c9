// A 3D mesh collider: the triangles of a mesh (all submeshes) placed by its transform, for ray queries
// that report the hit triangle and its interpolated texture coordinate. Triangles are hit from their
// front (clockwise as seen; a mirroring transform keeps the mesh's own outside) unless the world's
// queries hit back faces. It takes no part in contacts. When added without a mesh, it takes the mesh
// of a MeshFilter on its object. Owned by its scene object; the mesh is shared, not owned. Main thread.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class Mesh;

class MeshCollider : public Collider {
    SHELL_OBJECT(MeshCollider, Collider)
public:
    Handle<Mesh> sharedMesh;

    void Awake() override;

protected:
    bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

} // namespace engine
