// Signed distance functions of the art's shapes.
#include "sample/art/ArtShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sampleart {

// Builds shapes as closures that give a signed distance for a point. The basic ones compute it
// from captured geometry, and the operators wrap other shapes and adjust their distance or the
// point asked about. Captures are by value, so a shape outlives the arguments it was made from.
Shape Circle(Point c, float r) {
    return [=](Point p) { return std::hypot(p.x - c.x, p.y - c.y) - r; };
}

Shape Ellipse(Point c, float rx, float ry) {
    return [=](Point p) {
        const float dx = p.x - c.x, dy = p.y - c.y;
        // k0 is below 1 inside, and dividing by k1 scales it to pixels. For radii 4 and 2, the
        // point (6, 0) from the centre gives 1.5 * 0.5 / 0.375 = 2. At the centre k1 is zero, so
        // the smaller radius stands in.
        const float k0 = std::hypot(dx / rx, dy / ry);
        const float k1 = std::hypot(dx / (rx * rx), dy / (ry * ry));
        return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
    };
}

Shape Polygon(std::vector<Point> v) {
    return [v = std::move(v)](Point p) {
        float best = INFINITY;
        bool inside = false;
        // j trails i and starts at the last corner, which closes the outline.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const float ex = v[i].x - v[j].x, ey = v[i].y - v[j].y;
            const float wx = p.x - v[j].x, wy = p.y - v[j].y;
            const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
            // Each edge crossed to the right of the point flips inside. The first test fails for
            // horizontal edges, so ey is never zero in the division.
            if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < v[j].x + ex * (p.y - v[j].y) / ey)
                inside = !inside;
        }
        return inside ? -best : best;
    };
}

Shape Capsule(Point a, Point b, float r) {
    return [=](Point p) {
        const float ex = b.x - a.x, ey = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
        const float length2 = ex * ex + ey * ey;
        // When both ends coincide, t stays 0 and the shape is a circle.
        const float t = length2 > 0 ? std::clamp((wx * ex + wy * ey) / length2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(wx - ex * t, wy - ey * t) - r;
    };
}

Shape RoundedBox(Point c, float hx, float hy, float r) {
    return [=](Point p) {
        // Measures from a core box shrunk by r. With hx 10, hy 5 and r 3, the point (12, 0) from
        // the centre gives qx 5, qy -2 and a distance of 5 - 3 = 2.
        const float qx = std::abs(p.x - c.x) - hx + r, qy = std::abs(p.y - c.y) - hy + r;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

Shape Star(Point c, float outer, float inner) {
    std::vector<Point> corners;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and steps 36 degrees, alternating outer and inner radius.
        const float angle = std::numbers::pi_v<float> / 2 + float(i) * std::numbers::pi_v<float> / 5;
        const float r = i % 2 ? inner : outer;
        corners.push_back({c.x + r * std::cos(angle), c.y + r * std::sin(angle)});
    }
    return Polygon(std::move(corners));
}

Shape Heart(Point c, float s) {
    const float lobe = 0.5f * s;
    Shape lobes = Union(Circle({c.x - lobe, c.y + 0.25f * s}, 0.56f * s),
                        Circle({c.x + lobe, c.y + 0.25f * s}, 0.56f * s));
    Shape point =
        Polygon({{c.x - 1.0f * s, c.y + 0.1f * s}, {c.x, c.y - 0.95f * s}, {c.x + 1.0f * s, c.y + 0.1f * s}});
    return Union(std::move(lobes), std::move(point));
}

Shape Union(Shape a, Shape b) {
    return [=](Point p) { return std::min(a(p), b(p)); };
}

Shape Intersect(Shape a, Shape b) {
    return [=](Point p) { return std::max(a(p), b(p)); };
}

// Negating b swaps its inside and outside: a point at -5 in a and -2 in b gets 2, outside the
// result.
Shape Cut(Shape a, Shape b) {
    return [=](Point p) { return std::max(a(p), -b(p)); };
}

Shape Grow(Shape shape, float d) {
    return [=](Point p) { return shape(p) - d; };
}

// With width 4, the old edge reads -2 and a point 3 away on either side reads 1.
Shape Ring(Shape shape, float width) {
    return [=](Point p) { return std::abs(shape(p)) - width / 2; };
}

// Turns the query point backwards, which turns the shape forwards: at 90 degrees about the origin,
// (0, 1) samples the original at (1, 0).
Shape Rotate(Shape shape, Point pivot, float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180;
    const float cs = std::cos(radians), sn = std::sin(radians);
    return [=](Point p) {
        const float dx = p.x - pivot.x, dy = p.y - pivot.y;
        return shape({pivot.x + dx * cs + dy * sn, pivot.y - dx * sn + dy * cs});
    };
}

} // namespace sampleart
