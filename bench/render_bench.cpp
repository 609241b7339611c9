// Speed of the software renderer against hand-written SSE loops doing the same blending over the same
// pixels: a 720x1280 frame of 200 alpha-blended sprites rendered by a camera (with its clear), and a
// 512x512 alpha-blend fill through immediate mode. The fill's loop blends four pixels a step and is
// checked bit-identical to the renderer's fill before the runs; the frame's loop blends one pixel a
// step without filtering. After the runs the ratios (renderer time / loop time) are printed. This file
// alone is compiled with SSE4.2; the engine is plain C++.
#include "bench/RatioReporter.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <smmintrin.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 720, kHeight = 1280, kSprites = 200, kSpriteSize = 128, kFill = 512;

struct Placement {
    int x, y; // bottom-left pixel of the sprite on screen
};

std::vector<Placement> Placements() {
    std::vector<Placement> out;
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int i = 0; i < kSprites; ++i)
        out.push_back(
            {int(next() % uint32_t(kWidth - kSpriteSize)), int(next() % uint32_t(kHeight - kSpriteSize))});
    return out;
}

// Soft-edged disc, straight alpha.
std::vector<uint32_t> DiscPixels() {
    std::vector<uint32_t> p(size_t(kSpriteSize) * kSpriteSize);
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x) {
            float dx = (float(x) + 0.5f) / kSpriteSize * 2 - 1, dy = (float(y) + 0.5f) / kSpriteSize * 2 - 1;
            float a = std::fmax(0.0f, std::fmin(1.0f, (1.0f - std::sqrt(dx * dx + dy * dy)) * 2.0f));
            uint32_t alpha = uint32_t(a * 255 + 0.5f);
            p[size_t(y) * kSpriteSize + size_t(x)] =
                uint32_t(x * 2) | uint32_t(y * 2) << 8 | 200u << 16 | alpha << 24;
        }
    return p;
}

// ---- the SSE reference loops: one pixel per step ------------------------------------------------

inline __m128i Div255(__m128i v) { // v + 128, then (v + (v >> 8)) >> 8, per 16-bit lane
    v = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// dst = src + dst * (1 - src alpha), src premultiplied (the sprite blend).
inline void BlendPremultiplied(uint32_t* dst, uint32_t src) {
    __m128i zero = _mm_setzero_si128();
    __m128i s = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(src)), zero);
    __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(*dst)), zero);
    __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)));
    __m128i out = _mm_adds_epu16(s, Div255(_mm_mullo_epi16(d, ia)));
    *dst = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero)));
}

uint32_t Premultiply(uint32_t p) {
    uint32_t a = p >> 24, out = a << 24;
    for (int c = 0; c < 3; ++c)
        out |= (((p >> (8 * c)) & 0xFF) * a + 127) / 255 << (8 * c);
    return out;
}

void ReferenceFrame(benchmark::State& state) {
    std::vector<uint32_t> screen(size_t(kWidth) * kHeight);
    std::vector<uint32_t> sprite = DiscPixels();
    for (uint32_t& p : sprite)
        p = Premultiply(p);
    std::vector<Placement> placements = Placements();
    for (auto _ : state) {
        std::fill(screen.begin(), screen.end(), 0xFF402020u);
        for (const Placement& at : placements)
            for (int y = 0; y < kSpriteSize; ++y) {
                uint32_t* row = screen.data() + size_t(at.y + y) * kWidth + size_t(at.x);
                const uint32_t* src = sprite.data() + size_t(y) * kSpriteSize;
                for (int x = 0; x < kSpriteSize; ++x)
                    BlendPremultiplied(row + x, src[x]);
            }
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}

// The fill baseline: four pixels per step, dst = (src * a + dst * (255 - a) + 128) / 255 rounded as
// the renderer rounds, checked bit-identical to the renderer's fill before the runs.
void FillReference(std::vector<uint32_t>& target) {
    const short colour[4] = {204, 77, 51, 153}; // (0.8, 0.3, 0.2, 0.6)
    const __m128i zero = _mm_setzero_si128();
    const __m128i ia = _mm_set1_epi16(short(255 - colour[3]));
    const __m128i sa = _mm_mullo_epi16(_mm_setr_epi16(colour[0], colour[1], colour[2], colour[3], colour[0],
                                                      colour[1], colour[2], colour[3]),
                                       _mm_set1_epi16(colour[3]));
    auto* p = reinterpret_cast<__m128i*>(target.data());
    for (size_t i = 0; i < target.size() / 4; ++i) {
        const __m128i d = _mm_loadu_si128(p + i);
        const __m128i lo = Div255(_mm_add_epi16(sa, _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia)));
        const __m128i hi = Div255(_mm_add_epi16(sa, _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia)));
        _mm_storeu_si128(p + i, _mm_packus_epi16(lo, hi));
    }
}

void ReferenceFill(benchmark::State& state) {
    std::vector<uint32_t> target(size_t(kFill) * kFill, 0xFF808080u);
    for (auto _ : state) {
        FillReference(target);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

// ---- the renderer ---------------------------------------------------------------------------------

struct Scene {
    std::unique_ptr<World> world = std::make_unique<World>(std::make_unique<ManualClock>());
};

// state.range(0): 1 places the sprites off the pixel grid (every pixel a true bilinear sample),
// 0 on it (texel centres on pixel centres, as pixel-aligned 2D content and canvases are drawn).
void RendererFrame(benchmark::State& state) {
    const bool offGrid = state.range(0) != 0;
    Log::SetStderr(false);
    Device::SetScreenSize(kWidth, kHeight);
    Scene scene;
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->transform().SetPosition({kWidth / 200.0f, kHeight / 200.0f, -10});
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = kHeight / 200.0f; // 100 pixels per unit
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(32 / 255.0f, 32 / 255.0f, 64 / 255.0f, 1);
    auto* texture = scene.world->Create<Texture2D>(kSpriteSize, kSpriteSize, TextureFormat::RGBA32, false);
    std::vector<uint32_t> pixels = DiscPixels();
    texture->LoadRawTextureData({reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4});
    texture->Apply();
    Sprite* sprite = Sprite::Create(texture, Rect(0, 0, kSpriteSize, kSpriteSize), {0, 0});
    for (const Placement& at : Placements()) {
        GameObject* go = GameObject::Create("Sprite");
        float dx = offGrid ? 0.37f : 0.0f, dy = offGrid ? 0.61f : 0.0f;
        go->transform().SetPosition({(float(at.x) + dx) / 100.0f, (float(at.y) + dy) / 100.0f, 0});
        go->AddComponent<SpriteRenderer>()->sprite = sprite;
    }
    RenderSystem& system = RenderSystem::Current();
    system.RenderFrame(); // the first frame learns about image effects
    for (auto _ : state) {
        system.RenderFrame();
        benchmark::DoNotOptimize(system.Framebuffer().Color32());
    }
    Device::Reset();
}

// A 512x512 render texture cleared to mid grey, and the renderer's alpha-blended quad over it.
struct FillTarget {
    Scene scene;
    RenderTexture* target = scene.world->Create<RenderTexture>(kFill, kFill, 0, RenderTextureFormat::ARGB32);
    Material* material = scene.world->Create<Material>("Unlit/VertexColor");
    FillTarget() {
        RenderTexture::SetActive(target);
        GL::Clear(false, true, Color(0.5f, 0.5f, 0.5f, 1));
        GL::LoadPixelMatrix(0, kFill, 0, kFill);
    }
    void Fill() {
        material->SetPass(0);
        GL::Color(Color(0.8f, 0.3f, 0.2f, 0.6f));
        GL::Begin(GL::QUADS);
        GL::Vertex3(0, 0, 0);
        GL::Vertex3(kFill, 0, 0);
        GL::Vertex3(kFill, kFill, 0);
        GL::Vertex3(0, kFill, 0);
        GL::End();
    }
    std::vector<uint32_t> Pixels() {
        const uint32_t* pixels = target->Surface()->Color32();
        return std::vector<uint32_t>(pixels, pixels + size_t(kFill) * kFill);
    }
};

void RendererFill(benchmark::State& state) {
    Log::SetStderr(false);
    FillTarget fill;
    for (auto _ : state) {
        fill.Fill();
        benchmark::DoNotOptimize(fill.target->Surface()->Color32());
    }
}

// Both fills once over the same grey: the number of pixels that differ (0: bit-identical).
size_t FillDifferences() {
    Log::SetStderr(false);
    FillTarget fill;
    std::vector<uint32_t> grey = fill.Pixels();
    fill.Fill();
    FillReference(grey);
    const std::vector<uint32_t> drawn = fill.Pixels();
    size_t differ = 0;
    for (size_t i = 0; i < grey.size(); ++i)
        differ += grey[i] != drawn[i];
    return differ;
}

BENCHMARK(ReferenceFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(RendererFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(RendererFill)->Unit(benchmark::kMicrosecond);

// Remembers each benchmark's best time per iteration (over repetitions, which
// --benchmark_repetitions asks for) so the ratios can be printed at the end.
} // namespace

int main(int argc, char** argv) {
    const size_t differ = FillDifferences();
    std::printf("fill baseline against the renderer: %s\n",
                differ == 0 ? "bit-identical" : (std::to_string(differ) + " pixels differ").c_str());
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        std::printf(
            "\nrenderer / SSE loops (goals: frame 3.0x, fill 1.5x or less; the fill loop does 4 pixels a "
            "step, the frame loop 1)\n");
        r.PrintRatio("frame, off the grid", "RendererFrame/1", "ReferenceFrame");
        r.PrintRatio("frame, on the grid", "RendererFrame/0", "ReferenceFrame");
        r.PrintRatio("alpha-blend fill", "RendererFill", "ReferenceFill");
    });
}
