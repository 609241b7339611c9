// The geometry of vector segments.
#include "toolkit/painting/SegmentOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shell {

using engine::Vector2;
using engine::Vector3;

namespace {

// The body quad's frame, to leave out of the hull the ring vertices (and centres) that lie well
// inside the quad: a quarter pixel from its long sides, which snapping cannot cross.
struct BodyFrame {
    float ux = 0, uy = 0, length = 0, r = 0;
    BodyFrame(Vector3 p, Vector3 c, float radius) : r(radius) {
        const Vector3 n = (c - p).Normalized();
        ux = n.x, uy = n.y;
        length = Vector2::Distance(Vector2(p), Vector2(c));
    }
    // Whether the point at offset e from p (fromP) or from c lies so deep inside the quad.
    bool Inside(Vector3 e, bool fromP) const {
        constexpr float kDepth = 0.25f;
        const float along = (e.x * ux + e.y * uy) * (fromP ? 1.0f : -1.0f), across = e.x * uy - e.y * ux;
        return along >= 0 && along <= length && std::fabs(across) <= r - kDepth && (ux != 0 || uy != 0);
    }
};

using GridPoint = SegmentOutline::Point;

// Coordinates past this many pixels have no outline (their products would leave 64 bits).
constexpr double kGridLimit = 1 << 20;

// The grid values a coordinate may snap to once projected: one, or two astride a rounding tie when
// it lies within tieMargin (sixteenths of a pixel) of one. False when out of range.
bool GridValues(float v, double tieMargin, int64_t out[2], int& count) {
    if (!std::isfinite(v) || std::fabs(v) > kGridLimit)
        return false;
    const double s = double(v) * 16.0, k = std::nearbyint(s);
    out[0] = int64_t(k);
    count = 1;
    if (0.5 - std::fabs(s - k) < tieMargin)
        out[count++] = int64_t(k) + (s > k ? 1 : -1);
    return true;
}

bool AddGridPoints(Vector3 v, double tieMargin, std::vector<GridPoint>& points) {
    int64_t xs[2], ys[2];
    int nx = 0, ny = 0;
    if (!GridValues(v.x, tieMargin, xs, nx) || !GridValues(v.y, tieMargin, ys, ny))
        return false;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            points.push_back({xs[i], ys[j]});
    return true;
}

// One chain of the monotone-chain hull over points sorted top to bottom: turning left of the
// direction of travel (y down) on the left chain, right on the right one; collinear points go.
void BuildChain(const std::vector<GridPoint>& points, bool left, std::vector<GridPoint>& chain) {
    chain.clear();
    for (GridPoint q : points) {
        while (chain.size() >= 2) {
            const int64_t turn = SegmentOutline::Cross(chain[chain.size() - 2], chain.back(), q);
            if (left ? turn < 0 : turn > 0)
                break;
            chain.pop_back();
        }
        chain.push_back(q);
    }
}

} // namespace

// The last ring made is kept: a pen's strokes share their radius (main thread).
const CapRing& RingOf(float r) {
    static CapRing ring;
    static float radius = std::numeric_limits<float>::quiet_NaN();
    if (r == radius)
        return ring;
    radius = r;
    ring.count = 0;
    float a = -0.2f;
    for (; a < 6.28318f && ring.count + 1 < int(ring.offsets.size()); a += 0.2f)
        ring.offsets[size_t(ring.count++)] = Vector3(r * std::sin(a), r * std::cos(a), 0);
    ring.offsets[size_t(ring.count++)] = Vector3(r * std::sin(a), r * std::cos(a), 0);
    return ring;
}

std::array<Vector3, 4> BodyQuad(Vector3 p, Vector3 c, float r) {
    Vector3 n = (c - p).Normalized();
    return {Vector3(p.x - r * n.y, p.y + r * n.x, p.z), Vector3(p.x + r * n.y, p.y - r * n.x, p.z),
            Vector3(c.x + r * n.y, c.y - r * n.x, c.z), Vector3(c.x - r * n.y, c.y + r * n.x, c.z)};
}

int64_t SegmentOutline::Cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool VectorSegmentOutline(Vector3 p, Vector3 c, float r, float extent, SegmentOutline& outline) {
    std::vector<GridPoint>& points = outline.points;
    points.clear();
    // A pixel projection of this extent moves a coordinate by at most extent x 2^-22 pixels
    // (single-precision rounding of the projection and viewport steps).
    const double tie = double(extent) * 0x1p-18;
    const CapRing& ring = RingOf(r);
    const BodyFrame body(p, c, r);
    bool inRange = true;
    for (Vector3 v : BodyQuad(p, c, r))
        inRange = inRange && AddGridPoints(v, tie, points);
    if (!body.Inside(Vector3(), true) && !body.Inside(Vector3(), false))
        inRange = inRange && AddGridPoints(p, tie, points) && AddGridPoints(c, tie, points);
    for (int k = 0; k < ring.count && inRange; ++k) {
        const Vector3 e = ring.offsets[size_t(k)];
        if (!body.Inside(e, true))
            inRange = AddGridPoints(p + e, tie, points);
        if (!body.Inside(e, false))
            inRange = inRange && AddGridPoints(c + e, tie, points);
    }
    if (!inRange)
        return false;
    std::sort(points.begin(), points.end(),
              [](GridPoint a, GridPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    BuildChain(points, true, outline.left);
    BuildChain(points, false, outline.right);
    return outline.left.size() + outline.right.size() > 4; // three corners or more
}

} // namespace shell
