// Plane geometry of the 2D colliders in world space: circles and polygon outlines (convex or not,
// either winding), their point, overlap and ray tests, and the contact region of two overlapping
// shapes. Plain values and free functions; usable from any thread.
#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine {

struct Shape2D {
    bool isCircle = false;
    Vector2 center;              // circle
    float radius = 0;            // circle
    std::vector<Vector2> points; // polygon outline; fewer than three points is an empty shape
    Vector2 boundsMin, boundsMax;

    bool IsEmpty() const { return isCircle ? radius < 0 : points.size() < 3; }
    void UpdateBounds();
    // The same shape through an affine matrix (x and y of the result; a circle's radius grows with the
    // larger of the x and y scales).
    Shape2D Transformed(const Matrix4x4& m) const;
    bool SameAs(const Shape2D& other) const;
};

// How two overlapping shapes touch: the normal points from b toward a, separation is the negative
// depth along it, and the points are the corners of the overlap region (the deepest point for circles).
struct Manifold2D {
    Vector2 normal;
    float separation = 0;
    std::vector<Vector2> points;
};

namespace Geometry2D {

// Points on the outline count as inside.
bool ContainsPoint(const Shape2D& shape, Vector2 point);
bool BoundsOverlap(const Shape2D& a, const Shape2D& b);
// Touching outlines overlap. Fills the manifold when one is given.
bool Overlaps(const Shape2D& a, const Shape2D& b, Manifold2D* manifold = nullptr);
// Nearest entry of the ray (unit direction) within maxDistance. A ray that starts inside hits at
// distance 0 with the normal against the direction.
bool Raycast(const Shape2D& shape, Vector2 origin, Vector2 direction, float maxDistance, float& distance,
             Vector2& normal);

} // namespace Geometry2D

} // namespace engine
