// Shapes for the sample's generated art as signed distance functions: the distance in pixels from a
// point to the shape's edge, negative inside. Shapes combine (union, intersection, cut, growth,
// rings, rotation) and are filled by ArtCanvas. Plain values; any thread.
#pragma once

#include <functional>
#include <vector>

namespace sampleart {

struct Point {
    float x = 0, y = 0;
};

using Shape = std::function<float(Point)>;

Shape Circle(Point centre, float radius);
// Approximate distance (exact on the axes), good enough for a one-pixel edge.
Shape Ellipse(Point centre, float radiusX, float radiusY);
// Any simple polygon, corners in order.
Shape Polygon(std::vector<Point> corners);
// A segment with round ends, of the given half-width.
Shape Capsule(Point a, Point b, float radius);
// A box of half-size (hx, hy) with corners rounded by radius.
Shape RoundedBox(Point centre, float hx, float hy, float radius);
// Five points, one up: outer and inner radius of the points and the notches.
Shape Star(Point centre, float outer, float inner);
// Two lobes over a point, about 2 * size wide.
Shape Heart(Point centre, float size);

Shape Union(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
// a without b.
Shape Cut(Shape a, Shape b);
// Grows the shape by d pixels (shrinks it for d < 0).
Shape Grow(Shape shape, float d);
// A band of the given width centred on the shape's edge.
Shape Ring(Shape shape, float width);
// The shape turned by degrees (counter-clockwise) about the pivot.
Shape Rotate(Shape shape, Point pivot, float degrees);

} // namespace sampleart
