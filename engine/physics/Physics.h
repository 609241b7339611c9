// The 3D physics queries over the enabled colliders of active objects in the current world: the
// nearest hit of a ray and all its hits (nearest first; equal distances put the later-created
// collider first), within a distance and on a layer mask. Triggers are hit too; a ray that starts
// inside a box or sphere does not hit it, and mesh triangles are hit from their front only unless
// back faces are switched on. Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <vector>

namespace engine {

class Physics {
public:
    static constexpr int DefaultRaycastLayers = LayerMask::DefaultRaycastLayers;
    static constexpr int AllLayers = LayerMask::AllLayers;

    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers);

    // Whether mesh triangles facing away from the ray are hit (off by default; per world).
    static bool QueriesHitBackfaces();
    static void SetQueriesHitBackfaces(bool hit);
};

} // namespace engine
