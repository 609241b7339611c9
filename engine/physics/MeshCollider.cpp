// The mesh collider's ray test, run in the mesh's local space (so the transform is exact and nothing
// is cached while the mesh changes).
#include "engine/physics/MeshCollider.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld3D.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace engine {

SHELL_DEFINE_TYPE(MeshCollider) {
    type.Field("sharedMesh", &MeshCollider::sharedMesh);
}

void MeshCollider::Awake() {
    if (!sharedMesh)
        if (auto* filter = GetComponent<MeshFilter>())
            sharedMesh = filter->sharedMesh;
}

bool MeshCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Mesh* mesh = sharedMesh.Get();
    if (!mesh)
        return false;
    auto* physics = World::Current().FindService<PhysicsWorld3D>();
    bool cullBack = !(physics && physics->QueriesHitBackfaces());
    Matrix4x4 toLocal = transform().WorldToLocalMatrix();
    // Local origin and direction; the direction is not unit, so the ray parameter stays the world distance.
    Vector3 origin = toLocal.MultiplyPoint3x4(ray.origin);
    Vector3 direction = toLocal.MultiplyVector(ray.direction);

    const std::vector<Vector3>& vertices = mesh->Vertices();
    const std::vector<Vector2>& uv = mesh->Uv();
    const int vertexCount = static_cast<int>(vertices.size());
    float best = maxDistance;
    bool found = false;
    int corners[3] = {0, 0, 0};
    float weightB = 0, weightC = 0;
    int firstTriangle = 0;
    for (int submesh = 0; submesh < mesh->SubMeshCount(); ++submesh) {
        const std::vector<int>& triangles = mesh->GetTriangles(submesh);
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount)
                continue;
            float t, u, v;
            bool crossed = Geometry3D::RaycastTriangle(origin, direction, vertices[a], vertices[b],
                                                       vertices[c], cullBack, t, u, v);
            if (!crossed || t > best)
                continue;
            best = t;
            found = true;
            corners[0] = a;
            corners[1] = b;
            corners[2] = c;
            weightB = u;
            weightC = v;
            hit.triangleIndex = firstTriangle + static_cast<int>(i / 3);
        }
        firstTriangle += static_cast<int>(triangles.size() / 3);
    }
    if (!found)
        return false;
    hit.distance = best;
    float weightA = 1 - weightB - weightC;
    hit.barycentricCoordinate = Vector3(weightA, weightB, weightC);
    if (uv.size() == vertices.size())
        hit.textureCoord = uv[corners[0]] * weightA + uv[corners[1]] * weightB + uv[corners[2]] * weightC;
    // The face normal goes to the world through the inverse transpose, which keeps the mesh's outside
    // under a mirroring transform.
    Vector3 e1 = vertices[corners[1]] - vertices[corners[0]];
    Vector3 e2 = vertices[corners[2]] - vertices[corners[0]];
    hit.normal = toLocal.Transpose().MultiplyVector(Vector3::Cross(e1, e2)).Normalized();
    return true;
}

} // namespace engine
