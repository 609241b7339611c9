// Edge-function rasterization. Positions are 28.4 fixed point; for each row, each edge bounds the
// covered x range exactly (integer division of the edge equation), so a row costs three divisions
// and no per-pixel edge tests.
#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

int64_t FloorDiv(int64_t n, int64_t d) { // d > 0
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
int64_t CeilDiv(int64_t n, int64_t d) {
    return -FloorDiv(-n, d);
}

int64_t Snap(float v) {
    return int64_t(std::nearbyint(double(v) * 16.0));
}

struct Edge {
    int64_t alpha = 0; // coefficient of px
    int64_t dx = 0, y0 = 0, constant = 0;
    int64_t threshold = 0; // 0 for top-left edges, 1 otherwise
    // E(px, py) = alpha * px + dx * (16 py + 8 - y0) + constant
    int64_t Beta(int64_t py) const { return dx * (16 * py + 8 - y0) + constant; }
};

Edge MakeEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    Edge e;
    int64_t dx = x1 - x0, dy = y1 - y0;
    e.alpha = -16 * dy;
    e.dx = dx;
    e.y0 = y0;
    e.constant = dy * (x0 - 8);
    bool topLeft = dy < 0 || (dy == 0 && dx < 0);
    e.threshold = topLeft ? 0 : 1;
    return e;
}

InterpolationPlane MakePlane(const double x[3], const double y[3], const double f[3], double det) {
    double ex1 = x[1] - x[0], ey1 = y[1] - y[0], ex2 = x[2] - x[0], ey2 = y[2] - y[0];
    double df1 = f[1] - f[0], df2 = f[2] - f[0];
    InterpolationPlane p;
    p.a = (df1 * ey2 - df2 * ey1) / det;
    p.b = (ex1 * df2 - ex2 * df1) / det;
    p.c = f[0] + p.a * (0.5 - x[0]) + p.b * (0.5 - y[0]);
    return p;
}

double PlaneAt(const InterpolationPlane& p, double px, double py) {
    return p.a * px + p.b * py + p.c;
}

} // namespace

bool RasterizeTriangle(const ScreenVertex& va, const ScreenVertex& vb, const ScreenVertex& vc,
                       int varyingCount, FaceCull cull, const PixelRect& clip, const SpanSink& sink) {
    const ScreenVertex* v[3] = {&va, &vb, &vc};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = Snap(v[i]->x);
        Y[i] = Snap(v[i]->y);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0)
        return false;
    // Positive area is counter-clockwise with y up.
    if ((cull == FaceCull::CounterClockwise && area > 0) || (cull == FaceCull::Clockwise && area < 0))
        return false;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }

    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    int64_t rowFirst = std::max<int64_t>(CeilDiv(minY - 8, 16), clip.y);
    int64_t rowLast = std::min<int64_t>(FloorDiv(maxY - 8, 16), clip.yMax() - 1);
    int64_t colFirst = std::max<int64_t>(CeilDiv(minX - 8, 16), clip.x);
    int64_t colLast = std::min<int64_t>(FloorDiv(maxX - 8, 16), clip.xMax() - 1);
    if (rowFirst > rowLast || colFirst > colLast)
        return false;

    // Interpolation planes from the snapped positions.
    TriangleSetup t;
    t.varyingCount = varyingCount;
    double x[3], y[3], f[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = double(X[i]) / 16.0;
        y[i] = double(Y[i]) / 16.0;
    }
    double det = double(area) / 256.0;
    t.perspective = !(v[0]->invW == v[1]->invW && v[1]->invW == v[2]->invW);
    for (int i = 0; i < 3; ++i)
        f[i] = v[i]->z;
    t.z = MakePlane(x, y, f, det);
    for (int i = 0; i < 3; ++i)
        f[i] = v[i]->invW;
    t.invW = MakePlane(x, y, f, det);
    for (int k = 0; k < varyingCount; ++k) {
        for (int i = 0; i < 3; ++i)
            f[i] = double(v[i]->varyings[k]) * (t.perspective ? double(v[i]->invW) : 1.0);
        t.varyings[k] = MakePlane(x, y, f, det);
        t.flat[k] = v[0]->varyings[k] == v[1]->varyings[k] && v[1]->varyings[k] == v[2]->varyings[k];
        t.flatValue[k] = v[0]->varyings[k];
    }
    // uv change per pixel, at the centroid for perspective triangles.
    {
        double du[2], dv[2];
        const InterpolationPlane& pu = t.varyings[VaryingU];
        const InterpolationPlane& pv = t.varyings[VaryingV];
        if (t.perspective) {
            double cx = (x[0] + x[1] + x[2]) / 3.0 - 0.5, cy = (y[0] + y[1] + y[2]) / 3.0 - 0.5;
            double iw = PlaneAt(t.invW, cx, cy);
            double u = PlaneAt(pu, cx, cy) / iw, vv = PlaneAt(pv, cx, cy) / iw;
            du[0] = (pu.a - u * t.invW.a) / iw, du[1] = (pu.b - u * t.invW.b) / iw;
            dv[0] = (pv.a - vv * t.invW.a) / iw, dv[1] = (pv.b - vv * t.invW.b) / iw;
        } else {
            du[0] = pu.a, du[1] = pu.b, dv[0] = pv.a, dv[1] = pv.b;
        }
        t.footprint = float(
            std::max(std::sqrt(du[0] * du[0] + dv[0] * dv[0]), std::sqrt(du[1] * du[1] + dv[1] * dv[1])));
    }

    Edge edges[3] = {MakeEdge(X[0], Y[0], X[1], Y[1]), MakeEdge(X[1], Y[1], X[2], Y[2]),
                     MakeEdge(X[2], Y[2], X[0], Y[0])};
    if (sink.begin)
        sink.begin(sink.context, t);
    for (int64_t py = rowFirst; py <= rowLast; ++py) {
        int64_t left = colFirst, right = colLast;
        for (const Edge& e : edges) {
            // Inside: alpha * px + beta >= threshold.
            int64_t beta = e.Beta(py);
            if (e.alpha > 0)
                left = std::max(left, CeilDiv(e.threshold - beta, e.alpha));
            else if (e.alpha < 0)
                right = std::min(right, FloorDiv(beta - e.threshold, -e.alpha));
            else if (beta < e.threshold)
                right = left - 1;
        }
        if (left <= right)
            sink.span(sink.context, t, int(py), int(left), int(right - left + 1));
    }
    return true;
}

} // namespace engine
