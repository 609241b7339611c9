// The geometry of a vector segment, from p to c with radius r, in pixels (y down): the cap rings
// of its round ends, its body quad, and its outline (the convex hull of them all on the rasterizer's
// 1/16-pixel grid). Plain functions and values; main thread (the last ring made is kept).
#pragma once

#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace shell {

// The offsets r (sin a, cos a) of the cap rings, for a = -0.2 in steps of 0.2 while a < 6.28318,
// and one step past the last: each step of the caps' strip joins an angle to the next.
struct CapRing {
    std::array<engine::Vector3, 40> offsets;
    int count = 0;
};
const CapRing& RingOf(float r);

// The body quad: with n the unit vector from p to c, p and c moved r to either side of the segment.
std::array<engine::Vector3, 4> BodyQuad(engine::Vector3 p, engine::Vector3 c, float r);

// The outline on the 1/16-pixel grid the rasterizer snaps to (x and y in sixteenths of a pixel, y
// down): the convex hull of every strip and quad vertex, as its left and right chains from the top
// vertex to the bottom one (both chains hold both). A coordinate within the rounding error of a
// pixel projection of the given extent from a tie may snap either way once projected, so both grid
// points join the hull, which then holds the strip as rasterized under a pixel projection of the
// target's own size.
struct SegmentOutline {
    struct Point {
        int64_t x, y;
    };
    std::vector<Point> left, right;
    std::vector<Point> points; // scratch

    // Twice the signed area of the triangle o, a, b.
    static int64_t Cross(Point o, Point a, Point b);
};
// False when there is no outline: a vertex not finite or more than 2^20 pixels out, or no area.
bool VectorSegmentOutline(engine::Vector3 p, engine::Vector3 c, float r, float extent,
                          SegmentOutline& outline);

} // namespace shell
