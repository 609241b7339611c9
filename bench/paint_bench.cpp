// Painting speed against plain loops doing the same work, in the same run:
//  - a 60-point stroke with a 64-pixel brush into 512x512 and 1024x1024 render textures, through the
//    painter (interpolated stamps, and vector segments), against SSE loops over the same pixels:
//    every stamp's 64x64 brush blended at its place (interpolated), or each segment's outline (the
//    painter's hull helper) filled in the opaque pen colour by a fixed-point scanline loop, four
//    pixels a store (vector). Before anything is timed, the vector stroke through the painter and
//    through its loop must give the same pixels, bit for bit (else exit 1, naming the first pixel
//    that differs);
//  - a coverage checker stroke (60 points) over 20,000 check points, against a plain loop over the
//    same points and samples.
// After the runs the ratios (painter time / loop time, medians over the repetitions) are printed;
// the goal is within 3x. This file alone is compiled with SSE4.2.
#include "bench/RatioReporter.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "toolkit/ToolkitTypes.h"
#include "toolkit/painting/CoverageCheckers.h"
#include "toolkit/painting/PaintShaders.h"
#include "toolkit/painting/Painter.h"
#include "toolkit/painting/SegmentOutline.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <smmintrin.h>
#include <vector>

using namespace engine;

namespace {

constexpr int kBrush = 64, kPoints = 60, kCheckPoints = 20000;

// The stroke's points in canvas pixels (top-left origin).
std::vector<Vector2> StrokePoints(int size) {
    std::vector<Vector2> out;
    for (int i = 0; i < kPoints; ++i) {
        float t = float(i) / float(kPoints - 1);
        out.push_back(
            {40 + (float(size) - 80) * t, float(size) / 2 + float(size) / 4 * std::sin(t * 6.28318f)});
    }
    return out;
}

std::vector<uint32_t> BrushPixels() {
    std::vector<uint32_t> p(size_t(kBrush) * kBrush);
    for (int y = 0; y < kBrush; ++y)
        for (int x = 0; x < kBrush; ++x) {
            float dx = (float(x) + 0.5f) / kBrush * 2 - 1, dy = (float(y) + 0.5f) / kBrush * 2 - 1;
            float a = std::fmax(0.0f, std::fmin(1.0f, (1.0f - std::sqrt(dx * dx + dy * dy)) * 2.0f));
            p[size_t(y) * kBrush + size_t(x)] = 0x00FFFFFFu | uint32_t(a * 255 + 0.5f) << 24;
        }
    return p;
}

// ---- the SSE reference loops --------------------------------------------------------------------

inline __m128i Div255(__m128i v) {
    v = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// dst = src * a + dst * (1 - a), a the source alpha (the pen blend).
inline void BlendSrcAlpha(uint32_t* dst, uint32_t src) {
    __m128i zero = _mm_setzero_si128();
    __m128i s = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(src)), zero);
    __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(*dst)), zero);
    __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    __m128i out = Div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
    *dst = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero)));
}

// The brush (red pen) blended at every stamp the painter places: every 1.28 pixels along each
// segment, up to but excluding its end.
void ReferenceStamps(benchmark::State& state) {
    const int size = int(state.range(0));
    std::vector<uint32_t> target(size_t(size) * size, 0), brush = BrushPixels();
    for (uint32_t& p : brush)
        p &= 0xFF0000FFu; // brush x red
    std::vector<Vector2> points = StrokePoints(size);
    const float step = kBrush * 0.02f;
    for (auto _ : state) {
        for (size_t i = 1; i < points.size(); ++i) {
            Vector2 p = points[i - 1], c = points[i];
            float d = Vector2::Distance(p, c);
            for (float s = 0; s < d; s += step) {
                Vector2 centre = p + (c - p) * (s / d);
                int x0 = int(std::lround(centre.x - kBrush / 2)),
                    y0 = int(std::lround(centre.y - kBrush / 2));
                for (int y = std::max(0, y0); y < std::min(size, y0 + kBrush); ++y) {
                    uint32_t* row = target.data() + size_t(y) * size_t(size);
                    const uint32_t* src = brush.data() + size_t(y - y0) * kBrush;
                    for (int x = std::max(0, x0); x < std::min(size, x0 + kBrush); ++x)
                        BlendSrcAlpha(row + x, src[x - x0]);
                }
            }
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

// The vector segments as the painter draws them for an opaque pen: each segment's outline (the
// painter's own hull helper) filled with the pen's red by a plain fixed-point scanline loop, four
// pixels a store. Same 1/16-pixel grid, pixel centres, top-left rule and y flip as the rasterizer:
// in window coordinates (y up, row 0 at the bottom, as the texture stores its rows) the left chain
// runs down (first column, centres on it inside), the right chain up (last column, centres on it
// outside), a horizontal top edge holds the centres on it and a horizontal bottom edge does not.
class OutlineFill {
public:
    explicit OutlineFill(int size) : m_size(size), m_pixels(size_t(size) * size_t(size), 0) {}

    void Stroke(const std::vector<Vector2>& points) {
        const float r = kBrush / 2.0f;
        const Rect canvas(0, 0, float(m_size), float(m_size));
        for (size_t i = 1; i < points.size(); ++i) {
            const Vector3 p(points[i - 1].x, points[i - 1].y, 0), c(points[i].x, points[i].y, 0);
            if (!(Vector3::Distance(p, c) > 0) || !Rect(c.x - r, c.y - r, r, r).Overlaps(canvas))
                continue; // the painter's zero-length test and culling square
            if (shell::VectorSegmentOutline(p, c, r, float(m_size), m_outline))
                Fill();
        }
    }
    const std::vector<uint32_t>& Pixels() const { return m_pixels; }

private:
    using Point = shell::SegmentOutline::Point;

    // One edge's bound on each row's columns, stepped from row to row without division: the floor
    // of m / divisor, m growing by 16 dx per row (down the rows here, so -16 dx).
    struct Edge {
        int64_t quotient = 0, remainder = 0, divisor = 1, stepQuotient = 0, stepRemainder = 0;
        Edge(Point upper, Point lower, int64_t row, bool left) {
            // Directed as the rasterizer sees it: down the left chain, up the right one.
            const Point from = left ? upper : lower, to = left ? lower : upper;
            const int64_t dx = to.x - from.x, dy = to.y - from.y;
            const int64_t m = dx * (16 * row + 8 - from.y) + dy * (from.x - 8) - (dy < 0 ? 0 : 1);
            divisor = 16 * (dy < 0 ? -dy : dy);
            quotient = FloorDiv(m, divisor);
            remainder = m - quotient * divisor;
            stepQuotient = FloorDiv(-16 * dx, divisor);
            stepRemainder = -16 * dx - stepQuotient * divisor;
        }
        void NextRowDown() {
            quotient += stepQuotient;
            remainder += stepRemainder;
            if (remainder >= divisor)
                ++quotient, remainder -= divisor;
        }
        static int64_t FloorDiv(int64_t n, int64_t d) {
            const int64_t q = n / d;
            return (n % d != 0 && n < 0) ? q - 1 : q;
        }
    };

    // A chain in window coordinates, walked down the rows: the edge spanning the current row.
    struct Chain {
        const std::vector<Point>& pixelSpace; // top to bottom, y down
        int64_t flip;                         // window y = flip - pixel-space y
        bool left;
        size_t edge = 0;
        bool started = false;
        Edge bound{{0, 1}, {0, 0}, 0, true};
        Chain(const std::vector<Point>& points, int64_t flipY, bool isLeft, int64_t row)
            : pixelSpace(points), flip(flipY), left(isLeft) {
            Seek(row);
        }
        Point At(size_t i) const { return {pixelSpace[i].x, flip - pixelSpace[i].y}; }
        // The edge under the centre of the row, not horizontal.
        void Seek(int64_t row) {
            const int64_t centre = 16 * row + 8;
            const size_t before = edge;
            while (edge + 2 < pixelSpace.size() &&
                   (At(edge + 1).y > centre || pixelSpace[edge + 1].y == pixelSpace[edge].y))
                ++edge;
            if (edge != before || !started) {
                bound = Edge(At(edge), At(edge + 1), row, left);
                started = true;
            }
        }
        int64_t Column() const { return left ? -bound.quotient : bound.quotient; }
        void Next(int64_t row) {
            bound.NextRowDown();
            Seek(row);
        }
    };

    void Fill() {
        const int64_t flip = 16 * int64_t(m_size);
        const std::vector<Point>&left = m_outline.left, &right = m_outline.right;
        const int64_t top = flip - left.front().y, bottom = flip - left.back().y;
        // A horizontal bottom edge (the left chain's last) leaves out the centres on it.
        const bool flatBottom = left.size() >= 2 && left[left.size() - 2].y == left.back().y;
        int64_t rowLast = std::min<int64_t>(Edge::FloorDiv(top - 8, 16), m_size - 1);
        int64_t rowFirst = std::max<int64_t>(-Edge::FloorDiv(-(bottom - (flatBottom ? 7 : 8)), 16), 0);
        if (rowFirst > rowLast)
            return;
        Chain l(left, flip, true, rowLast), r(right, flip, false, rowLast);
        const __m128i colour = _mm_set1_epi32(int(kRed));
        for (int64_t row = rowLast; row >= rowFirst; --row) {
            const int64_t first = std::max<int64_t>(l.Column(), 0),
                          last = std::min<int64_t>(r.Column(), m_size - 1);
            if (first <= last) {
                uint32_t* out = m_pixels.data() + size_t(row) * size_t(m_size) + size_t(first);
                int64_t n = last - first + 1, k = 0;
                for (; k + 4 <= n; k += 4)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), colour);
                for (; k < n; ++k)
                    out[k] = kRed;
            }
            if (row > rowFirst) {
                l.Next(row - 1);
                r.Next(row - 1);
            }
        }
    }

    static constexpr uint32_t kRed = 0xFF0000FFu; // (255, 0, 0, 255), red first
    int m_size;
    std::vector<uint32_t> m_pixels;
    shell::SegmentOutline m_outline;
};

void ReferenceOutlines(benchmark::State& state) {
    const int size = int(state.range(0));
    OutlineFill fill(size);
    const std::vector<Vector2> points = StrokePoints(size);
    for (auto _ : state) {
        fill.Stroke(points);
        benchmark::DoNotOptimize(fill.Pixels().data());
        benchmark::ClobberMemory();
    }
}

// ---- the painter ----------------------------------------------------------------------------------

struct Scene {
    std::unique_ptr<World> world = std::make_unique<World>(std::make_unique<ManualClock>());
    Camera* camera = nullptr;
    explicit Scene(int size) {
        Log::SetStderr(false);
        shell::RegisterToolkitTypes();
        Device::SetScreenSize(size, size);
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = float(size) / 200; // 100 pixels per unit
    }
    ~Scene() { Device::Reset(); }
};

Texture2D* Brush(World& world) {
    auto* t = world.Create<Texture2D>(kBrush, kBrush, TextureFormat::RGBA32, false);
    std::vector<uint32_t> pixels = BrushPixels();
    t->LoadRawTextureData({reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4});
    t->Apply();
    return t;
}

// A red line painter on a canvas of the scene's size.
shell::Painter* LinePainter(Scene& scene, int size, bool vector) {
    auto* painter = GameObject::Create("painter")->AddComponent<shell::Painter>();
    painter->paintType = shell::Painter::PaintType::DrawLine;
    painter->useVectorGraphic = vector;
    painter->m_renderTexWidth = painter->m_renderTexHeight = size;
    painter->m_penColor = Color::Red();
    painter->penMat = scene.world->Create<Material>(shell::PaintShader::Pen);
    painter->penMat->SetMainTexture(Brush(*scene.world));
    painter->canvasMat = scene.world->Create<Material>(shell::PaintShader::Canvas);
    painter->Init();
    return painter;
}

void PaintStroke(Scene& scene, shell::Painter& painter, int size, const std::vector<Vector2>& points) {
    for (Vector2 p : points)
        painter.Drawing({p.x, float(size) - p.y, 10}, scene.camera, painter.RenderTexture());
    painter.EndDraw();
}

// state.range(0): canvas size; range(1): 1 vector segments, 0 interpolated stamps.
void PainterStroke(benchmark::State& state) {
    const int size = int(state.range(0));
    Scene scene(size);
    shell::Painter* painter = LinePainter(scene, size, state.range(1) != 0);
    std::vector<Vector2> points = StrokePoints(size);
    for (auto _ : state) {
        PaintStroke(scene, *painter, size, points);
        benchmark::DoNotOptimize(painter->RenderTexture()->Surface()->Color32());
    }
}

// The vector stroke through the painter and through the baseline, once each: the same pixels.
bool OutlinesMatch(int size) {
    Scene scene(size);
    shell::Painter* painter = LinePainter(scene, size, true);
    const std::vector<Vector2> points = StrokePoints(size);
    PaintStroke(scene, *painter, size, points);
    OutlineFill fill(size);
    fill.Stroke(points);
    const uint32_t* painted = painter->RenderTexture()->Surface()->Color32();
    const std::vector<uint32_t>& expected = fill.Pixels();
    size_t differ = 0, first = 0;
    for (size_t i = expected.size(); i-- > 0;)
        if (expected[i] != painted[i])
            ++differ, first = i;
    std::printf("vector baseline %d against the painter: ", size);
    if (differ == 0)
        std::printf("bit-identical\n");
    else
        std::printf("%zu pixels differ, the first at (%zu, %zu) from the bottom-left: %08x against the "
                    "painter's %08x\n",
                    differ, first % size_t(size), first / size_t(size), expected[first], painted[first]);
    return differ == 0;
}

// ---- the checker ----------------------------------------------------------------------------------

std::vector<Vector2> CheckPoints() {
    std::vector<Vector2> out;
    for (int i = 0; i < kCheckPoints; ++i)
        out.push_back({float(i % 200) * 0.02f - 2, float(i / 200) * 0.02f - 1});
    return out;
}

std::vector<Vector3> CheckerStroke() {
    std::vector<Vector3> out;
    for (int i = 0; i < kPoints; ++i) {
        float t = float(i) / float(kPoints - 1);
        out.push_back({-2 + 4 * t, 0.8f * std::sin(t * 6.28318f), 0});
    }
    return out;
}

void ReferenceChecker(benchmark::State& state) {
    const std::vector<Vector2> all = CheckPoints();
    const std::vector<Vector3> stroke = CheckerStroke();
    const float step = 0.32f, radius = 0.75f * step; // a 64-pixel brush at scale 1
    std::vector<Vector2> points;
    for (auto _ : state) {
        points = all;
        for (size_t i = 1; i < stroke.size(); ++i) {
            Vector2 p(stroke[i - 1]), c(stroke[i]);
            float d = Vector2::Distance(p, c);
            for (float s = 0; s < d; s += step) {
                Vector2 q = p + (c - p) * (s / d);
                size_t kept = 0;
                for (Vector2 v : points)
                    if (Vector2::Distance(v, q) >= radius)
                        points[kept++] = v;
                points.resize(kept);
            }
        }
        benchmark::DoNotOptimize(points.data());
    }
}

void CheckerStrokeOnChecker(benchmark::State& state) {
    Scene scene(512);
    GameObject* go = GameObject::Create("painter");
    auto* painter = go->AddComponent<shell::Painter>();
    painter->penMat = scene.world->Create<Material>(shell::PaintShader::Pen);
    painter->penMat->SetMainTexture(Brush(*scene.world));
    auto* checker = go->AddComponent<shell::PainterProgressChecker>();
    auto* data = scene.world->Create<shell::PainterCheckData>();
    data->checkPoints = CheckPoints();
    checker->checkData = data;
    scene.world->Step(); // Start: painter and reset
    std::vector<Vector3> screen;
    for (Vector3 p : CheckerStroke())
        screen.push_back(scene.camera->WorldToScreenPoint(p) + Vector3(0, 0, 10));
    for (auto _ : state) {
        checker->Reset();
        for (Vector3 p : screen)
            checker->Drawing(p, scene.camera);
        checker->EndDraw();
        benchmark::DoNotOptimize(checker->Progress());
    }
}

BENCHMARK(ReferenceStamps)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceOutlines)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(PainterStroke)
    ->Args({512, 0})
    ->Args({1024, 0})
    ->Args({512, 1})
    ->Args({1024, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceChecker)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckerStrokeOnChecker)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!(OutlinesMatch(512) & OutlinesMatch(1024))) {
        std::fprintf(stderr, "paint_bench: the vector baseline does not produce the painter's pixels; the "
                             "ratios would mean nothing, so nothing is timed.\n");
        return 1;
    }
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        std::printf("\nPainter / plain loop (goal: within 3x):\n");
        r.PrintRatio("stamps 512", "PainterStroke/512/0", "ReferenceStamps/512");
        r.PrintRatio("stamps 1024", "PainterStroke/1024/0", "ReferenceStamps/1024");
        r.PrintRatio("vector 512", "PainterStroke/512/1", "ReferenceOutlines/512");
        r.PrintRatio("vector 1024", "PainterStroke/1024/1", "ReferenceOutlines/1024");
        r.PrintRatio("checker 20000", "CheckerStrokeOnChecker", "ReferenceChecker");
    });
}
