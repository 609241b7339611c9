// Painting speed against plain loops doing the same work, in the same run:
//  - a 60-point stroke with a 64-pixel brush into 512x512 and 1024x1024 render textures, through the
//    painter (interpolated stamps, and vector segments), against SSE blend loops over the same
//    stamped pixels: every stamp's 64x64 brush blended at its place (interpolated), or the pixels of
//    each segment's capsule blended in the pen colour (vector);
//  - a coverage checker stroke (60 points) over 20,000 check points, against a plain loop over the
//    same points and samples.
// After the runs the ratios (painter time / loop time) are printed; the goal is within 3x. This file
// alone is compiled with SSE4.2.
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

// Each segment's capsule (radius 32 around the segment) blended in the pen colour, row by row.
void ReferenceCapsules(benchmark::State& state) {
    const int size = int(state.range(0));
    std::vector<uint32_t> target(size_t(size) * size, 0);
    std::vector<Vector2> points = StrokePoints(size);
    const float r = kBrush / 2.0f;
    const uint32_t red = 0xFF0000FFu;
    for (auto _ : state) {
        for (size_t i = 1; i < points.size(); ++i) {
            Vector2 p = points[i - 1], c = points[i];
            int yMin = std::max(0, int(std::floor(std::min(p.y, c.y) - r)));
            int yMax = std::min(size - 1, int(std::ceil(std::max(p.y, c.y) + r)));
            for (int y = yMin; y <= yMax; ++y) {
                float left = 1e9f, right = -1e9f, py = float(y) + 0.5f;
                for (int k = 0; k <= 16; ++k) { // the capsule's row as the union of discs along it
                    Vector2 q = p + (c - p) * (float(k) / 16);
                    float h = r * r - (q.y - py) * (q.y - py);
                    if (h < 0)
                        continue;
                    float w = std::sqrt(h);
                    left = std::min(left, q.x - w), right = std::max(right, q.x + w);
                }
                uint32_t* row = target.data() + size_t(y) * size_t(size);
                for (int x = std::max(0, int(left + 0.5f)); x < std::min(size, int(right + 0.5f)); ++x)
                    BlendSrcAlpha(row + x, red);
            }
        }
        benchmark::DoNotOptimize(target.data());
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

// state.range(0): canvas size; range(1): 1 vector segments, 0 interpolated stamps.
void PainterStroke(benchmark::State& state) {
    const int size = int(state.range(0));
    Scene scene(size);
    auto* painter = GameObject::Create("painter")->AddComponent<shell::Painter>();
    painter->paintType = shell::Painter::PaintType::DrawLine;
    painter->useVectorGraphic = state.range(1) != 0;
    painter->m_renderTexWidth = painter->m_renderTexHeight = size;
    painter->m_penColor = Color::Red();
    painter->penMat = scene.world->Create<Material>(shell::PaintShader::Pen);
    painter->penMat->SetMainTexture(Brush(*scene.world));
    painter->canvasMat = scene.world->Create<Material>(shell::PaintShader::Canvas);
    painter->Init();
    std::vector<Vector2> points = StrokePoints(size);
    for (auto _ : state) {
        for (Vector2 p : points)
            painter->Drawing({p.x, float(size) - p.y, 10}, scene.camera, painter->RenderTexture());
        painter->EndDraw();
        benchmark::DoNotOptimize(painter->RenderTexture()->Surface()->Color32());
    }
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
BENCHMARK(ReferenceCapsules)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);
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
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        std::printf("\nPainter / plain loop (goal: within 3x):\n");
        r.PrintRatio("stamps 512", "PainterStroke/512/0", "ReferenceStamps/512");
        r.PrintRatio("stamps 1024", "PainterStroke/1024/0", "ReferenceStamps/1024");
        r.PrintRatio("vector 512", "PainterStroke/512/1", "ReferenceCapsules/512");
        r.PrintRatio("vector 1024", "PainterStroke/1024/1", "ReferenceCapsules/1024");
        r.PrintRatio("checker 20000", "CheckerStrokeOnChecker", "ReferenceChecker");
    });
}
