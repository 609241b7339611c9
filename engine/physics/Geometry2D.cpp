// Point, overlap, contact-region and ray tests on world-space circles and polygon outlines.
#include "engine/physics/Geometry2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Answers point, overlap and ray queries on world-space circles and polygons. Overlaps rejects by
// bounds, then picks a routine by the two shape kinds, and fills a manifold only when the caller
// passes one. Polygons are closed loops of points, walked as edges from the previous point to the
// current one. Distances within this tolerance count as touching. Shape2D supplies the transformed
// points and the bounds that the quick rejections read, so the bounds must be refreshed after the
// points change.
constexpr float Tolerance = 1e-5f;

// Projects p onto the line and clamps to the ends: for a (0, 0), b (4, 0) and p (6, 3), t is 24 /
// 16, clamped to 1, giving (4, 0). A zero-length segment gives a.
Vector2 ClosestOnSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 e = b - a;
    float len2 = e.SqrMagnitude();
    float t = len2 > 0 ? Mathf::Clamp01(Vector2::Dot(p - a, e) / len2) : 0.0f;
    return a + e * t;
}

bool OnOutline(const std::vector<Vector2>& poly, Vector2 p) {
    // Starting j at the last point includes the closing edge. With no points the loop never runs,
    // so the wrapped index goes unused.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((ClosestOnSegment(p, poly[j], poly[i]) - p).SqrMagnitude() <= Tolerance * Tolerance)
            return true;
    return false;
}

// Even-odd rule, with the outline itself inside.
bool PointInPolygon(const std::vector<Vector2>& poly, Vector2 p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vector2 a = poly[j], b = poly[i];
        // Only edges with exactly one end above p.y count. A vertex at that height is thus not
        // counted twice, and horizontal edges, which would divide by zero below, are skipped.
        if ((b.y > p.y) != (a.y > p.y)) {
            // Height p.y meets the edge at this x. In a square from (0, 0) to (2, 2), point (1, 1)
            // has only the edge at x = 2 to its right: one flip, so inside.
            float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x)
                inside = !inside;
        }
    }
    return inside || OnOutline(poly, p);
}

// Intersection of two segments that are not parallel (end points included).
bool SegmentCrossing(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1, Vector2& at) {
    Vector2 r = a1 - a0, s = b1 - b0;
    float denom = Vector2::Cross(r, s);
    // Parallel segments are refused even when they lie on each other; PolygonPolygon finds such
    // contacts through its corner tests.
    if (std::fabs(denom) <= 1e-12f)
        return false;
    // t and u are the fractions along a and b. For a (0, 0) to (4, 0) and b (1, -1) to (1, 1), t
    // is 0.25 and u is 0.5, which meets at (1, 0).
    float t = Vector2::Cross(b0 - a0, s) / denom;
    float u = Vector2::Cross(b0 - a0, r) / denom;
    // Keeps crossings at an end point that rounding pushes just past it.
    const float slack = 1e-6f;
    if (t < -slack || t > 1 + slack || u < -slack || u > 1 + slack)
        return false;
    at = a0 + r * t;
    return true;
}

// A corner lying on the other outline can turn up both as a crossing and in the corner tests, so
// near-equal points are kept once.
void AddDistinct(std::vector<Vector2>& points, Vector2 p) {
    for (Vector2 q : points)
        if ((q - p).SqrMagnitude() <= Tolerance * Tolerance)
            return;
    points.push_back(p);
}

// Averages the corners rather than the area, which is enough to choose a direction. The outline
// must not be empty.
Vector2 Centroid(const std::vector<Vector2>& poly) {
    Vector2 sum;
    for (Vector2 p : poly)
        sum += p;
    return sum / static_cast<float>(poly.size());
}

void Project(const std::vector<Vector2>& poly, Vector2 axis, float& lo, float& hi) {
    lo = hi = Vector2::Dot(poly[0], axis);
    for (Vector2 p : poly) {
        float d = Vector2::Dot(p, axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// The edge normal of least overlap (exact for convex outlines), oriented from b toward a.
void SeparatingAxis(const std::vector<Vector2>& a, const std::vector<Vector2>& b, Manifold2D& m) {
    // Tries the normal of each edge of both outlines and keeps the one on which the projected
    // intervals overlap least: [0, 2] and [1.5, 3] overlap by 0.5.
    float best = Mathf::Infinity;
    Vector2 bestAxis(0, 1);
    for (const auto* poly : {&a, &b})
        for (size_t i = 0, j = poly->size() - 1; i < poly->size(); j = i++) {
            Vector2 e = (*poly)[i] - (*poly)[j];
            Vector2 axis = Vector2(-e.y, e.x).Normalized();
            // A repeated point makes a zero-length edge, which has no normal.
            if (axis.SqrMagnitude() == 0)
                continue;
            float aLo, aHi, bLo, bHi;
            Project(a, axis, aLo, aHi);
            Project(b, axis, bLo, bHi);
            float overlap = std::min(aHi, bHi) - std::max(aLo, bLo);
            if (overlap < best) {
                best = overlap;
                bestAxis = axis;
            }
        }
    // The sign of an edge normal depends on the winding, so the centroids decide which way it
    // points.
    if (Vector2::Dot(bestAxis, Centroid(a) - Centroid(b)) < 0)
        bestAxis = -bestAxis;
    m.normal = bestAxis;
    // Concave outlines can touch while an axis shows a gap; the clamp keeps the separation from
    // turning positive.
    m.separation = -std::max(best, 0.0f);
}

bool PolygonPolygon(const std::vector<Vector2>& a, const std::vector<Vector2>& b, Manifold2D* m) {
    std::vector<Vector2> points;
    for (size_t i = 0, j = a.size() - 1; i < a.size(); j = i++)
        for (size_t k = 0, l = b.size() - 1; k < b.size(); l = k++) {
            Vector2 at;
            if (SegmentCrossing(a[j], a[i], b[l], b[k], at)) {
                // Without a manifold the first contact settles the answer. The same early return
                // in the loops below means m is not null once a point has been collected.
                if (!m)
                    return true;
                AddDistinct(points, at);
            }
        }
    // Corner tests catch an outline that lies wholly inside the other, where no edges cross.
    for (Vector2 p : a)
        if (PointInPolygon(b, p)) {
            if (!m)
                return true;
            AddDistinct(points, p);
        }
    for (Vector2 p : b)
        if (PointInPolygon(a, p)) {
            if (!m)
                return true;
            AddDistinct(points, p);
        }
    if (points.empty())
        return false;
    SeparatingAxis(a, b, *m);
    m->points = std::move(points);
    return true;
}

// Circle c against polygon: the normal points from the polygon toward the circle.
bool CirclePolygon(Vector2 c, float r, const std::vector<Vector2>& poly, Manifold2D* m) {
    Vector2 closest = poly[0];
    float best = Mathf::Infinity;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vector2 q = ClosestOnSegment(c, poly[j], poly[i]);
        float d = (q - c).SqrMagnitude();
        if (d < best) {
            best = d;
            closest = q;
        }
    }
    float distance = std::sqrt(best);
    bool inside = PointInPolygon(poly, c);
    if (!inside && distance > r + Tolerance)
        return false;
    if (m) {
        // From inside, the shortest way out leads to the nearest outline point; from outside, the
        // normal leads away from it.
        Vector2 away = inside ? closest - c : c - closest;
        // A centre on the outline gives no usable direction, so the centroid supplies one, and up
        // is the last resort.
        m->normal = distance > Tolerance ? away / distance : (c - Centroid(poly)).Normalized();
        if (m->normal.SqrMagnitude() == 0)
            m->normal = Vector2::Up();
        // A centre inside must travel to the outline and then a full radius: 0.5 deep with radius
        // 1 gives -1.5. Outside at 0.8 it gives -0.2.
        m->separation = inside ? -(distance + r) : std::min(distance - r, 0.0f);
        m->points = {closest};
    }
    return true;
}

bool CircleCircle(Vector2 ca, float ra, Vector2 cb, float rb, Manifold2D* m) {
    Vector2 d = ca - cb;
    float distance = d.Magnitude();
    if (distance > ra + rb + Tolerance)
        return false;
    if (m) {
        m->normal = distance > Tolerance ? d / distance : Vector2::Up();
        m->separation = std::min(distance - ra - rb, 0.0f);
        // The contact lies midway between the facing rims. Unit circles at x = 1.5 and x = 0 have
        // rims at 0.5 and 1, so it is at 0.75 with separation -0.5.
        m->points = {(cb + m->normal * rb + ca - m->normal * ra) * 0.5f};
    }
    return true;
}

} // namespace

void Shape2D::UpdateBounds() {
    if (isCircle) {
        boundsMin = center - Vector2(radius, radius);
        boundsMax = center + Vector2(radius, radius);
        return;
    }
    if (points.empty()) {
        boundsMin = boundsMax = Vector2();
        return;
    }
    // Starting from a real point keeps the origin out of the bounds.
    boundsMin = boundsMax = points[0];
    for (Vector2 p : points) {
        boundsMin = Vector2::Min(boundsMin, p);
        boundsMax = Vector2::Max(boundsMax, p);
    }
}

Shape2D Shape2D::Transformed(const Matrix4x4& m) const {
    Shape2D out;
    out.isCircle = isCircle;
    if (isCircle) {
        out.center = Vector2(m.MultiplyPoint3x4(Vector3(center)));
        // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 scaled
        // by (2, 3) becomes 1.5.
        float scale = std::max(m.MultiplyVector(Vector3::Right()).Magnitude(),
                               m.MultiplyVector(Vector3::Up()).Magnitude());
        out.radius = radius * scale;
    } else {
        out.points.reserve(points.size());
        for (Vector2 p : points)
            out.points.push_back(Vector2(m.MultiplyPoint3x4(Vector3(p))));
    }
    out.UpdateBounds();
    return out;
}

// Compares exactly, so the smallest change makes Collider2D rebuild its world shape. Bounds are
// left out because they derive from these fields.
bool Shape2D::SameAs(const Shape2D& o) const {
    if (isCircle != o.isCircle || points.size() != o.points.size())
        return false;
    if (isCircle)
        return center.x == o.center.x && center.y == o.center.y && radius == o.radius;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].x != o.points[i].x || points[i].y != o.points[i].y)
            return false;
    return true;
}

namespace Geometry2D {

bool ContainsPoint(const Shape2D& s, Vector2 p) {
    if (s.IsEmpty())
        return false;
    if (s.isCircle)
        return (p - s.center).Magnitude() <= s.radius + Tolerance;
    // The box is widened by the tolerance so that it does not reject points the outline test would
    // accept.
    if (p.x < s.boundsMin.x - Tolerance || p.y < s.boundsMin.y - Tolerance ||
        p.x > s.boundsMax.x + Tolerance || p.y > s.boundsMax.y + Tolerance)
        return false;
    return PointInPolygon(s.points, p);
}

bool BoundsOverlap(const Shape2D& a, const Shape2D& b) {
    return a.boundsMin.x <= b.boundsMax.x + Tolerance && b.boundsMin.x <= a.boundsMax.x + Tolerance &&
           a.boundsMin.y <= b.boundsMax.y + Tolerance && b.boundsMin.y <= a.boundsMax.y + Tolerance;
}

bool Overlaps(const Shape2D& a, const Shape2D& b, Manifold2D* m) {
    if (a.IsEmpty() || b.IsEmpty() || !BoundsOverlap(a, b))
        return false;
    if (a.isCircle && b.isCircle)
        return CircleCircle(a.center, a.radius, b.center, b.radius, m);
    if (a.isCircle)
        return CirclePolygon(a.center, a.radius, b.points, m);
    if (b.isCircle) {
        if (!CirclePolygon(b.center, b.radius, a.points, m))
            return false;
        // CirclePolygon's normal runs from polygon to circle, here from a to b, while the manifold
        // needs b toward a.
        if (m)
            m->normal = -m->normal;
        return true;
    }
    return PolygonPolygon(a.points, b.points, m);
}

// The direction must have unit length: the circle formula relies on it, and the edge test reads t
// as a distance. On a miss, distance is left unchanged.
bool Raycast(const Shape2D& s, Vector2 origin, Vector2 direction, float maxDistance, float& distance,
             Vector2& normal) {
    if (s.IsEmpty())
        return false;
    // A start inside counts as a hit at distance 0, with the normal facing back along the ray.
    if (ContainsPoint(s, origin)) {
        distance = 0;
        normal = -direction;
        return true;
    }
    if (s.isCircle) {
        Vector2 m = origin - s.center;
        float b = Vector2::Dot(m, direction);
        float c = m.SqrMagnitude() - s.radius * s.radius;
        float disc = b * b - c;
        // The origin is outside here, so a positive b means the ray leads away, and a negative
        // disc means its line passes the circle by.
        if (b > 0 || disc < 0)
            return false;
        // The smaller root is the entry point. From (-3, 0) along (1, 0) toward a unit circle at
        // the origin, b is -3, c is 8 and disc is 1, so t is 2.
        float t = -b - std::sqrt(disc);
        if (t > maxDistance)
            return false;
        distance = std::max(t, 0.0f);
        normal = (origin + direction * distance - s.center).Normalized();
        return true;
    }
    bool hit = false;
    // Shrinks with each hit, so later edges count only if they are no farther than the nearest so
    // far.
    float best = maxDistance;
    for (size_t i = 0, j = s.points.size() - 1; i < s.points.size(); j = i++) {
        Vector2 a = s.points[j], e = s.points[i] - a;
        float denom = Vector2::Cross(direction, e);
        if (std::fabs(denom) <= 1e-12f)
            continue;
        float t = Vector2::Cross(a - origin, e) / denom;
        float u = Vector2::Cross(a - origin, direction) / denom;
        if (t < 0 || t > best || u < 0 || u > 1)
            continue;
        best = t;
        hit = true;
        normal = Vector2(-e.y, e.x).Normalized();
        // Turns the normal against the ray, whichever way the outline winds.
        if (Vector2::Dot(normal, direction) > 0)
            normal = -normal;
    }
    if (hit)
        distance = best;
    return hit;
}

} // namespace Geometry2D

} // namespace engine
