// Edge-function rasterization. Positions are 28.4 fixed point; for each row, each edge bounds the
// covered x range exactly. The bound is the floor of a quotient whose numerator grows by the same
// amount every row, so it is stepped with its remainder (no division per row) and stays exact.
// Interpolation planes are set up only once a row turns out to cover a pixel centre, so slivers
// between pixel centres cost no more than their edge walk.
#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__) && defined(__x86_64__) // _mm_cvtsd_si64 is x86-64 only
#include <emmintrin.h>
#endif

namespace engine {

namespace {

int64_t FloorDiv(int64_t n, int64_t d) { // d > 0
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
int64_t CeilDiv(int64_t n, int64_t d) {
    return -FloorDiv(-n, d);
}

// To 1/16 pixel, rounding to nearest even as nearbyint does (both follow the current rounding mode).
int64_t Snap(float v) {
#if defined(__SSE2__) && defined(__x86_64__)
    return _mm_cvtsd_si64(_mm_set_sd(double(v) * 16.0));
#else
    return int64_t(std::nearbyint(double(v) * 16.0));
#endif
}

// One sloped edge's bound on the covered columns of each row. With E(px, py) = alpha * px +
// beta(py), a pixel is inside when E >= threshold (0 for top-left edges, 1 otherwise); the bound is
// floor(m / |alpha|) with m = beta - threshold: the last column for alpha < 0, minus the first column
// for alpha > 0. m grows by 16 dx per row; quotient and remainder step with it.
struct EdgeWalk {
    int64_t divisor = 1;
    int64_t quotient = INT64_MAX / 4, remainder = 0; // of m by divisor, remainder in [0, divisor)
    int64_t stepQuotient = 0, stepRemainder = 0;     // of 16 dx by divisor
    // (The defaults are an edge that never binds.)

    EdgeWalk() = default;
    EdgeWalk(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t firstRow) {
        const int64_t dx = x1 - x0, dy = y1 - y0, alpha = -16 * dy;
        const int64_t threshold = dy < 0 ? 0 : 1;
        const int64_t m = dx * (16 * firstRow + 8 - y0) + dy * (x0 - 8) - threshold, step = 16 * dx;
        divisor = alpha > 0 ? alpha : -alpha;
        quotient = FloorDiv(m, divisor);
        remainder = m - quotient * divisor;
        stepQuotient = FloorDiv(step, divisor);
        stepRemainder = step - stepQuotient * divisor;
    }
    void NextRow() {
        // Without branches: whether the remainder carries changes from row to row unpredictably.
        quotient += stepQuotient;
        remainder += stepRemainder;
        const int64_t carry = -int64_t(remainder >= divisor); // all ones or zero
        quotient -= carry;
        remainder -= divisor & carry;
    }
};

// The edges of a counter-clockwise triangle: edges running down bound the first column of a row,
// edges running up the last. Below the middle vertex one edge bounds each side; above it, the edge
// leaving the middle vertex takes over its side (the two edges of that side meet there, so at its
// height they agree, and on either side of it the other one does not bind). A horizontal edge is
// inside on whole rows only: those above its centre line when it runs right, those at or below it
// when it runs left; it narrows the row range instead.
class Edges {
public:
    Edges(const int64_t X[3], const int64_t Y[3], int64_t& rowFirst, int64_t& rowLast) {
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            if (Y[j] != Y[i])
                continue;
            if (X[j] > X[i])
                rowFirst = std::max(rowFirst, CeilDiv(Y[i] - 7, 16));
            else
                rowLast = std::min(rowLast, FloorDiv(Y[i] - 8, 16));
        }
        int bottom = 0;
        for (int i = 1; i < 3; ++i)
            if (Y[i] < Y[bottom])
                bottom = i;
        const int next = (bottom + 1) % 3, previous = (bottom + 2) % 3;
        // Up the last-column side from the bottom to `next`, down the first-column side from
        // `previous` to the bottom; the lower of those two ends is the middle vertex.
        m_upperBoundsLast = Y[next] < Y[previous];
        const int middle = m_upperBoundsLast ? next : previous;
        m_switchRow = std::max(rowFirst, FloorDiv(Y[middle] - 8, 16) + 1);
        m_first = Walk(X, Y, previous, bottom, rowFirst);
        m_last = Walk(X, Y, bottom, next, rowFirst);
        m_upper = Walk(X, Y, next, previous, m_switchRow);
    }
    // Narrows [left, right] to row py's columns (rows are visited in order) and steps to the next.
    void Row(int64_t py, int64_t& left, int64_t& right) {
        if (py == m_switchRow)
            (m_upperBoundsLast ? m_last : m_first) = m_upper;
        left = std::max(left, -m_first.quotient);
        right = std::min(right, m_last.quotient);
        m_first.NextRow();
        m_last.NextRow();
    }

private:
    static EdgeWalk Walk(const int64_t X[3], const int64_t Y[3], int from, int to, int64_t firstRow) {
        return Y[from] == Y[to] ? EdgeWalk() : EdgeWalk(X[from], Y[from], X[to], Y[to], firstRow);
    }
    EdgeWalk m_first, m_last, m_upper;
    int64_t m_switchRow = 0;
    bool m_upperBoundsLast = false;
};

InterpolationPlane MakePlane(const double x[3], const double y[3], const double f[3], double det) {
    InterpolationPlane p{0, 0, f[0]};
    if (f[0] == f[1] && f[1] == f[2] && std::isfinite(f[0]))
        return p; // a constant: what the general form gives, without its divisions
    double ex1 = x[1] - x[0], ey1 = y[1] - y[0], ex2 = x[2] - x[0], ey2 = y[2] - y[0];
    double df1 = f[1] - f[0], df2 = f[2] - f[0];
    p.a = (df1 * ey2 - df2 * ey1) / det;
    p.b = (ex1 * df2 - ex2 * df1) / det;
    p.c = f[0] + p.a * (0.5 - x[0]) + p.b * (0.5 - y[0]);
    return p;
}

double PlaneAt(const InterpolationPlane& p, double px, double py) {
    return p.a * px + p.b * py + p.c;
}

// The uv change per pixel, at the centroid for perspective triangles.
float Footprint(const TriangleSetup& t, const double x[3], const double y[3]) {
    double du[2], dv[2];
    const InterpolationPlane& pu = t.varyings[VaryingU];
    const InterpolationPlane& pv = t.varyings[VaryingV];
    if (!t.perspective && pu.a == 0 && pu.b == 0 && pv.a == 0 && pv.b == 0)
        return 0; // one uv on all three vertices: what the affine form below gives
    if (t.perspective) {
        double cx = (x[0] + x[1] + x[2]) / 3.0 - 0.5, cy = (y[0] + y[1] + y[2]) / 3.0 - 0.5;
        double iw = PlaneAt(t.invW, cx, cy);
        double u = PlaneAt(pu, cx, cy) / iw, vv = PlaneAt(pv, cx, cy) / iw;
        du[0] = (pu.a - u * t.invW.a) / iw, du[1] = (pu.b - u * t.invW.b) / iw;
        dv[0] = (pv.a - vv * t.invW.a) / iw, dv[1] = (pv.b - vv * t.invW.b) / iw;
    } else {
        du[0] = pu.a, du[1] = pu.b, dv[0] = pv.a, dv[1] = pv.b;
    }
    return float(
        std::max(std::sqrt(du[0] * du[0] + dv[0] * dv[0]), std::sqrt(du[1] * du[1] + dv[1] * dv[1])));
}

// Interpolation planes from the snapped positions (counter-clockwise, area > 0).
void SetUp(TriangleSetup& t, const ScreenVertex* const v[3], const int64_t X[3], const int64_t Y[3],
           int64_t area, int varyingCount) {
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
        const float v0 = v[0]->varyings[k];
        t.flat[k] = v0 == v[1]->varyings[k] && v[1]->varyings[k] == v[2]->varyings[k];
        t.flatValue[k] = v0;
        if (t.flat[k] && !t.perspective && std::isfinite(v0)) {
            t.varyings[k] = {0, 0, double(v0)}; // the constant MakePlane makes of it
            continue;
        }
        for (int i = 0; i < 3; ++i)
            f[i] = double(v[i]->varyings[k]) * (t.perspective ? double(v[i]->invW) : 1.0);
        t.varyings[k] = MakePlane(x, y, f, det);
    }
    for (int k = varyingCount; k < StandardVaryingCount; ++k) {
        t.varyings[k] = {0, 0, 0};
        t.flat[k] = false;
        t.flatValue[k] = 0;
    }
    t.footprint = Footprint(t, x, y);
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

    Edges edges(X, Y, rowFirst, rowLast);
    // Runs are collected a batch at a time; an empty row is written and not counted, so that the
    // walk has no branch on coverage (slivers alternate between empty and covered rows).
    TriangleSetup t; // set up before the first batch
    bool begun = false;
    constexpr int kBatch = 64;
    SpanRun runs[kBatch];
    int pending = 0;
    auto flush = [&] {
        if (pending == 0)
            return;
        if (!begun) {
            SetUp(t, v, X, Y, area, varyingCount);
            if (sink.begin)
                sink.begin(sink.context, t);
            begun = true;
        }
        sink.runs(sink.context, t, runs, pending);
        pending = 0;
    };
    for (int64_t py = rowFirst; py <= rowLast; ++py) {
        int64_t left = colFirst, right = colLast;
        edges.Row(py, left, right);
        runs[pending] = {int(py), int(left), int(right - left + 1)};
        pending += left <= right ? 1 : 0;
        if (pending == kBatch)
            flush();
    }
    flush();
    return true;
}

} // namespace engine
