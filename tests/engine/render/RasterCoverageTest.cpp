// The rasterizer's row bounds against the edge functions evaluated at every pixel centre of the
// bounding box: random triangles (slivers, horizontal and vertical edges, both windings, shared
// edges and far-off vertices), clipped by random rectangles. The interpolation setup is reported
// exactly when some pixel is covered.
#include "engine/render/Rasterizer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <tuple>

using namespace engine;

namespace shelltest {
namespace {

using Pixel = std::pair<int, int>; // (x, y)

struct Collected {
    std::set<Pixel> pixels;
    int begins = 0;
    bool ordered = true;
    int lastRow = INT32_MIN;
};

SpanSink CollectingSink(Collected& c) {
    SpanSink sink;
    sink.context = &c;
    sink.begin = [](void* context, const TriangleSetup&) { ++static_cast<Collected*>(context)->begins; };
    sink.runs = [](void* context, const TriangleSetup&, const SpanRun* runs, int count) {
        auto& c = *static_cast<Collected*>(context);
        c.ordered = c.ordered && count > 0;
        for (int r = 0; r < count; ++r) {
            c.ordered = c.ordered && runs[r].y > c.lastRow && runs[r].count > 0;
            c.lastRow = runs[r].y;
            for (int i = 0; i < runs[r].count; ++i)
                c.pixels.insert({runs[r].x + i, runs[r].y});
        }
    };
    return sink;
}

// The pixels whose centres the triangle covers, by the top-left rule, from first principles.
std::set<Pixel> Covered(const float (&p)[3][2], const PixelRect& clip, FaceCull cull) {
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = int64_t(std::nearbyint(double(p[i][0]) * 16.0));
        Y[i] = int64_t(std::nearbyint(double(p[i][1]) * 16.0));
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    std::set<Pixel> out;
    if (area == 0 || (cull == FaceCull::CounterClockwise && area > 0) ||
        (cull == FaceCull::Clockwise && area < 0))
        return out;
    if (area < 0) {
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }
    for (int y = clip.y; y < clip.yMax(); ++y)
        for (int x = clip.x; x < clip.xMax(); ++x) {
            const int64_t cx = 16 * int64_t(x) + 8, cy = 16 * int64_t(y) + 8;
            bool inside = true;
            for (int i = 0; i < 3 && inside; ++i) {
                const int j = (i + 1) % 3;
                const int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
                const int64_t e = dx * (cy - Y[i]) - dy * (cx - X[i]); // > 0 on the inner side
                const bool topLeft = dy < 0 || (dy == 0 && dx < 0);
                inside = e > 0 || (e == 0 && topLeft);
            }
            if (inside)
                out.insert({x, y});
        }
    return out;
}

TEST(RasterCoverageTest, RowBoundsMatchTheEdgeFunctionsAtEveryPixelCentre) {
    std::mt19937 random(1224);
    auto coordinate = [&](int kind) -> float {
        switch (kind) {
        case 0:
            return float(int(random() % 41) - 4); // on pixel corners
        case 1:
            return float(int(random() % 81) - 8) * 0.5f; // on pixel centres and corners
        case 2:
            return float(int(random() % 640) - 80) / 16.0f; // on the 1/16 grid
        default:
            return float(random() % 100000) / 2000.0f - 5.0f; // anywhere
        }
    };
    const FaceCull culls[] = {FaceCull::None, FaceCull::Clockwise, FaceCull::CounterClockwise};
    int covering = 0;
    for (int round = 0; round < 4000; ++round) {
        float p[3][2];
        const int kind = int(random() % 4);
        for (auto& v : p)
            v[0] = coordinate(kind), v[1] = coordinate(kind);
        if (round % 7 == 0)
            p[2][1] = p[1][1]; // a horizontal edge
        if (round % 11 == 0)
            p[2][0] = p[0][0]; // a vertical edge
        if (round % 13 == 0)
            p[1][0] = p[0][0] + 0.01f, p[1][1] = p[0][1] + 30.0f; // a sliver
        if (round % 97 == 0)
            p[0][0] = -3000.0f, p[0][1] = 2000.5f; // a vertex far outside the clip
        // Now and then a triangle taller than the batch of runs the rasterizer hands over at once.
        const int tall = round % 50 == 0 ? 120 : 0;
        if (tall)
            p[0][1] = 150.0f, p[1][1] = -2.0f;
        const PixelRect clip{int(random() % 6), int(random() % 6), 20 + int(random() % 20),
                             20 + tall + int(random() % 20)};
        const FaceCull cull = culls[round % 3];
        ScreenVertex v[3];
        for (int i = 0; i < 3; ++i)
            v[i].x = p[i][0], v[i].y = p[i][1];
        Collected got;
        RasterizeTriangle(v[0], v[1], v[2], StandardVaryingCount, cull, clip, CollectingSink(got));
        const std::set<Pixel> expected = Covered(p, clip, cull);
        ASSERT_EQ(got.pixels, expected)
            << "round " << round << ": (" << p[0][0] << ", " << p[0][1] << ") (" << p[1][0] << ", " << p[1][1]
            << ") (" << p[2][0] << ", " << p[2][1] << ")";
        EXPECT_TRUE(got.ordered) << "round " << round;
        EXPECT_EQ(got.begins, expected.empty() ? 0 : 1) << "round " << round;
        covering += !expected.empty();
    }
    EXPECT_GT(covering, 1000); // the cases mostly draw something
}

} // namespace
} // namespace shelltest
