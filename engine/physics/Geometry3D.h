// Solid geometry of the 3D colliders in world space: oriented boxes and spheres, their overlap tests
// with a contact manifold, and ray tests against boxes (in their local space), spheres and triangles.
// Plain values and free functions; usable from any thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/ContactTracker.h"

namespace engine {

// A box or a sphere placed in the world.
struct Volume3D {
    bool isSphere = false;
    Vector3 center;
    float radius = 0;                                                        // sphere
    Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()}; // box: unit axes
    Vector3 halfExtents;                                                     // box: half size along each axis

    // The box of size `size` centred on local `center` through a world matrix (scale along its axes;
    // a shear from non-uniform scale under rotation is dropped), or the sphere, whose radius grows
    // with the largest axis scale.
    static Volume3D Box(const Matrix4x4& m, Vector3 center, Vector3 size);
    static Volume3D Sphere(const Matrix4x4& m, Vector3 center, float radius);
    Bounds WorldBounds() const;
};

namespace Geometry3D {

// Touching counts. The manifold's normal points from b toward a; its points are the corners of each
// box inside the other (the deepest points for spheres; for boxes crossing edge on edge, the point
// midway between their deepest corners).
bool Overlaps(const Volume3D& a, const Volume3D& b, ContactManifold* manifold = nullptr);

// A ray (unit direction) against the axis-aligned box [lo, hi] of a local space reached through
// worldToLocal: the nearest entry within maxDistance, with the world normal. A ray that starts inside
// does not hit.
bool RaycastLocalBox(const Ray& ray, const Matrix4x4& worldToLocal, Vector3 lo, Vector3 hi, float maxDistance,
                     float& distance, Vector3& normal);
// A ray that starts inside the sphere does not hit it.
bool RaycastSphere(const Ray& ray, Vector3 center, float radius, float maxDistance, float& distance,
                   Vector3& normal);
// Möller–Trumbore: distance t along direction, and the weights of v1 (u) and v2 (v); v0 weighs 1-u-v.
// The front face is the one whose vertices run clockwise as seen (normal Cross(v1-v0, v2-v0));
// with cullBack only front faces hit.
bool RaycastTriangle(Vector3 origin, Vector3 direction, Vector3 v0, Vector3 v1, Vector3 v2, bool cullBack,
                     float& t, float& u, float& v);

} // namespace Geometry3D

} // namespace engine
