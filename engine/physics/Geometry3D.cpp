// Oriented box and sphere overlap with manifolds (separating axes for boxes), and ray tests.
#include "engine/physics/Geometry3D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Works on shapes whose scale is already folded into world-space radii and half extents, so the
// overlap tests need no matrices. Overlaps picks one of three pair routines from the isSphere
// flags; each settles yes or no first and returns before it touches a null manifold. The ray tests
// don't use Volume3D: the box test moves the ray into local space, while the sphere and triangle
// tests take a ray in the same space as their shape. Tolerance widens the overlap tests slightly
// so that rounding doesn't lose a touching pair.
constexpr float Tolerance = 1e-5f;

// Measures the lengths of the three transformed unit vectors, so rotation doesn't change the
// result and a mirroring scale still counts as positive.
float MaxAxisScale(const Matrix4x4& m) {
    return std::max({m.MultiplyVector(Vector3::Right()).Magnitude(),
                     m.MultiplyVector(Vector3::Up()).Magnitude(),
                     m.MultiplyVector(Vector3::Forward()).Magnitude()});
}

// Bit k of i picks the side along axis k: i = 5 (binary 101) is the corner at plus axis 0, minus
// axis 1, plus axis 2.
void Corners(const Volume3D& box, Vector3 (&out)[8]) {
    for (int i = 0; i < 8; ++i) {
        Vector3 p = box.center;
        for (int k = 0; k < 3; ++k)
            p += box.axes[k] * (((i >> k) & 1) ? box.halfExtents[k] : -box.halfExtents[k]);
        out[i] = p;
    }
}

bool InsideBox(const Volume3D& box, Vector3 p) {
    Vector3 d = p - box.center;
    for (int k = 0; k < 3; ++k)
        if (std::fabs(Vector3::Dot(d, box.axes[k])) > box.halfExtents[k] + Tolerance)
            return false;
    return true;
}

// Half the length of the box's shadow on the axis, in world units only if the axis is unit length.
// Half extents (1, 2, 3) on world axes against (0.6, 0.8, 0) give 0.6 + 1.6 = 2.2.
float ProjectedRadius(const Volume3D& box, Vector3 axis) {
    float r = 0;
    for (int k = 0; k < 3; ++k)
        r += box.halfExtents[k] * std::fabs(Vector3::Dot(box.axes[k], axis));
    return r;
}

// The corner furthest along direction; an axis perpendicular to it takes the positive side.
Vector3 Deepest(const Volume3D& box, Vector3 direction) {
    Vector3 p = box.center;
    for (int k = 0; k < 3; ++k)
        p += box.axes[k] *
             (Vector3::Dot(box.axes[k], direction) >= 0 ? box.halfExtents[k] : -box.halfExtents[k]);
    return p;
}

bool BoxBox(const Volume3D& a, const Volume3D& b, ContactManifold* m) {
    // Room for three face axes of each box plus nine edge-by-edge cross products; count may end
    // lower.
    Vector3 candidates[15];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        candidates[count++] = a.axes[i];
        candidates[count++] = b.axes[i];
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The cross product of nearly parallel unit axes is close to zero, and normalizing it
            // would yield a direction made of rounding noise.
            Vector3 c = Vector3::Cross(a.axes[i], b.axes[j]);
            if (c.SqrMagnitude() > 1e-8f) // parallel edges add no axis
                candidates[count++] = c.Normalized();
        }
    Vector3 between = a.center - b.center;
    float best = Mathf::Infinity;
    Vector3 bestAxis = Vector3::Up();
    for (int i = 0; i < count; ++i) {
        Vector3 axis = candidates[i];
        float overlap =
            ProjectedRadius(a, axis) + ProjectedRadius(b, axis) - std::fabs(Vector3::Dot(between, axis));
        // A gap on a single axis proves the boxes apart, so the remaining axes needn't be tried.
        if (overlap < -Tolerance)
            return false;
        // The shallowest axis wins; strict comparison keeps the earlier candidate on a tie, so
        // face axes beat edge axes. Two aligned unit cubes 0.9 apart on x overlap by 0.1 there and
        // by 1 on y and z, giving separation -0.1 along x. The sign flip makes the normal point
        // toward a.
        if (overlap < best) {
            best = overlap;
            bestAxis = Vector3::Dot(between, axis) < 0 ? -axis : axis;
        }
    }
    if (!m)
        return true;
    m->normal = bestAxis;
    // An overlap accepted just below zero through the tolerance is reported as depth 0, so
    // separation is never positive.
    m->separation = -std::max(best, 0.0f);
    m->points.clear();
    Vector3 corners[8];
    Corners(a, corners);
    for (Vector3 p : corners)
        if (InsideBox(b, p))
            m->points.push_back(p);
    Corners(b, corners);
    for (Vector3 p : corners)
        if (InsideBox(a, p))
            m->points.push_back(p);
    // No corner lies inside the other box. The normal points toward a, so a's deepest corner is
    // sought against it and b's along it.
    if (m->points.empty())
        m->points.push_back((Deepest(a, -bestAxis) + Deepest(b, bestAxis)) * 0.5f);
    return true;
}

// Sphere s against box: the normal points from the box toward the sphere.
bool SphereBox(const Volume3D& s, const Volume3D& box, ContactManifold* m) {
    Vector3 d = s.center - box.center;
    Vector3 closest = box.center;
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
        float along = Vector3::Dot(d, box.axes[k]);
        // An in-range coordinate comes through unchanged, so inside stays true only if no axis was
        // clamped. A centre exactly on a face therefore counts as inside, where centre minus
        // closest point would give no usable normal.
        float clamped = Mathf::Clamp(along, -box.halfExtents[k], box.halfExtents[k]);
        inside = inside && clamped == along;
        closest += box.axes[k] * clamped;
    }
    float distance = (s.center - closest).Magnitude();
    if (!inside && distance > s.radius + Tolerance)
        return false;
    if (!m)
        return true;
    m->points.clear();
    if (!inside) {
        m->normal = (s.center - closest) / std::max(distance, 1e-12f);
        m->separation = std::min(distance - s.radius, 0.0f);
        m->points.push_back(closest);
        return true;
    }
    // Centre inside: push out through the nearest face.
    int face = 0;
    float least = Mathf::Infinity;
    for (int k = 0; k < 3; ++k) {
        // Distance from the centre to the nearer face on this axis. With half extents (2, 1, 1)
        // and the centre at (1.5, 0.2, 0), the rooms are 0.5, 0.8 and 1, so axis 0 wins; a radius
        // of 0.25 then gives separation -0.75.
        float room = box.halfExtents[k] - std::fabs(Vector3::Dot(d, box.axes[k]));
        if (room < least) {
            least = room;
            face = k;
        }
    }
    float side = Vector3::Dot(d, box.axes[face]) < 0 ? -1.0f : 1.0f;
    m->normal = box.axes[face] * side;
    m->separation = -(least + s.radius);
    m->points.push_back(s.center + m->normal * least);
    return true;
}

bool SphereSphere(const Volume3D& a, const Volume3D& b, ContactManifold* m) {
    Vector3 d = a.center - b.center;
    float distance = d.Magnitude();
    if (distance > a.radius + b.radius + Tolerance)
        return false;
    if (!m)
        return true;
    // Concentric spheres have no direction between them, so up stands in and avoids dividing by
    // zero.
    m->normal = distance > Tolerance ? d / distance : Vector3::Up();
    m->separation = std::min(distance - a.radius - b.radius, 0.0f);
    // Midway between b's surface point facing a and a's surface point facing b. With radii 1 and
    // centres at 0 and 1.5, those points are 1 and 0.5, so the contact is at 0.75.
    m->points = {(b.center + m->normal * b.radius + a.center - m->normal * a.radius) * 0.5f};
    return true;
}

} // namespace

Volume3D Volume3D::Box(const Matrix4x4& m, Vector3 center, Vector3 size) {
    Volume3D box;
    box.center = m.MultiplyPoint3x4(center);
    const Vector3 unit[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int k = 0; k < 3; ++k) {
        Vector3 axis = m.MultiplyVector(unit[k]);
        float length = axis.Magnitude();
        // A collapsed axis has no direction to normalize; the fallback stays unit length while its
        // extent stays practically zero.
        box.axes[k] = length > 1e-12f ? axis / length : unit[k];
        box.halfExtents[k] = std::fabs(size[k]) * 0.5f * length;
    }
    return box;
}

Volume3D Volume3D::Sphere(const Matrix4x4& m, Vector3 center, float radius) {
    Volume3D sphere;
    sphere.isSphere = true;
    sphere.center = m.MultiplyPoint3x4(center);
    sphere.radius = std::fabs(radius) * MaxAxisScale(m);
    return sphere;
}

// Projecting the half extents on each world axis gives the tight enclosing box of a rotated box.
// Bounds takes a full size, hence the doubling.
Bounds Volume3D::WorldBounds() const {
    Vector3 extent(radius, radius, radius);
    if (!isSphere)
        for (int k = 0; k < 3; ++k)
            extent[k] = ProjectedRadius(*this, k == 0   ? Vector3::Right()
                                               : k == 1 ? Vector3::Up()
                                                        : Vector3::Forward());
    return Bounds(center, extent * 2.0f);
}

namespace Geometry3D {

bool Overlaps(const Volume3D& a, const Volume3D& b, ContactManifold* m) {
    if (a.isSphere && b.isSphere)
        return SphereSphere(a, b, m);
    if (!a.isSphere && !b.isSphere)
        return BoxBox(a, b, m);
    if (a.isSphere)
        return SphereBox(a, b, m);
    // SphereBox needs the sphere first, so the arguments are swapped and the normal is then
    // reversed to point from b toward a again. Points and separation don't depend on the order.
    if (!SphereBox(b, a, m))
        return false;
    if (m)
        m->normal = -m->normal;
    return true;
}

bool RaycastLocalBox(const Ray& ray, const Matrix4x4& worldToLocal, Vector3 lo, Vector3 hi, float maxDistance,
                     float& distance, Vector3& normal) {
    Vector3 o = worldToLocal.MultiplyPoint3x4(ray.origin);
    Vector3 d = worldToLocal.MultiplyVector(ray.direction); // not unit: t stays the world distance
    // The ray is inside the box between the latest entry and the earliest exit over the three
    // slabs.
    float enter = -Mathf::Infinity, leave = Mathf::Infinity;
    int enterAxis = -1;
    float enterSign = 0;
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to this slab never crosses its faces: it misses if it starts outside, and
        // otherwise the slab sets no limit.
        if (std::fabs(d[k]) < 1e-12f) {
            if (o[k] < lo[k] || o[k] > hi[k])
                return false;
            continue;
        }
        // From 3 with direction -1 against [-1, 1], t0 = 4 and t1 = 2; the swap makes 2 the entry,
        // through the high face.
        float t0 = (lo[k] - o[k]) / d[k], t1 = (hi[k] - o[k]) / d[k];
        float sign = -1; // entering through the low face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > enter) {
            enter = t0;
            enterAxis = k;
            enterSign = sign;
        }
        leave = std::min(leave, t1);
    }
    // No entry axis means no component moved. A negative entry means the ray starts inside the box
    // or has it behind.
    if (enterAxis < 0 || enter > leave || enter < 0 || enter > maxDistance)
        return false;
    distance = enter;
    // A local face normal goes to the world through the inverse transpose: row k of worldToLocal.
    normal = (Vector3(worldToLocal(enterAxis, 0), worldToLocal(enterAxis, 1), worldToLocal(enterAxis, 2)) *
              enterSign)
                 .Normalized();
    return true;
}

bool RaycastSphere(const Ray& ray, Vector3 center, float radius, float maxDistance, float& distance,
                   Vector3& normal) {
    Vector3 m = ray.origin - center;
    float c = m.SqrMagnitude() - radius * radius;
    if (c <= 0)
        return false;
    // With a unit direction, the hit solves t² + 2bt + c = 0. Starting 5 from the centre and
    // aiming at it with radius 1 gives c = 24, b = -5, disc = 1 and t = 4. A positive b means the
    // ray heads away.
    float b = Vector3::Dot(m, ray.direction);
    float disc = b * b - c;
    if (b > 0 || disc < 0)
        return false;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance)
        return false;
    distance = std::max(t, 0.0f);
    normal = (ray.GetPoint(distance) - center).Normalized();
    return true;
}

// The outputs are written as they are worked out, even when the result is false, so read them only
// after a hit. t has no upper limit here; the caller compares it with its own distance.
bool RaycastTriangle(Vector3 origin, Vector3 direction, Vector3 v0, Vector3 v1, Vector3 v2, bool cullBack,
                     float& t, float& u, float& v) {
    Vector3 e1 = v1 - v0, e2 = v2 - v0;
    Vector3 p = Vector3::Cross(direction, e2);
    float det = Vector3::Dot(e1, p);
    // det = -Dot(direction, Cross(e1, e2)): positive when the ray meets the front face.
    if (cullBack ? det <= 1e-12f : std::fabs(det) <= 1e-12f)
        return false;
    float inv = 1.0f / det;
    Vector3 s = origin - v0;
    u = Vector3::Dot(s, p) * inv;
    if (u < 0 || u > 1)
        return false;
    Vector3 q = Vector3::Cross(s, e1);
    v = Vector3::Dot(direction, q) * inv;
    if (v < 0 || u + v > 1)
        return false;
    t = Vector3::Dot(e2, q) * inv;
    return t >= 0;
}

} // namespace Geometry3D

} // namespace engine
