// Speed of the software renderer against hand-written SSE loops doing the same work over the same
// pixels, four pixels a step: a 720x1280 frame (a camera's clear, 200 alpha-blended 128x128 sprites,
// then an overlay canvas with a translucent bar and six buttons), with the sprites off the pixel grid
// (every sprite pixel a bilinear sample, as the renderer samples them) and on it; and a 512x512
// alpha-blend fill through immediate mode. Each loop's output is checked bit-identical to the
// renderer's before the runs (the program fails when it is not). The fixed cost of a sprite is
// measured on 200 sprites of 2x2 pixels. After the runs the ratios (renderer time / loop time) are
// printed. This file alone is compiled with SSE4.2; the engine is plain C++.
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
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <smmintrin.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 720, kHeight = 1280, kSprites = 200, kSpriteSize = 128, kFill = 512;
// Where the off-grid sprites sit inside their pixel (the renderer snaps vertices to 1/16 pixel).
constexpr float kOffX = 0.37f, kOffY = 0.61f;
const Color kBackground(32 / 255.0f, 32 / 255.0f, 64 / 255.0f, 1);
// The canvas: a bar across the top in a flat translucent colour, and a row of textured buttons.
constexpr int kBarHeight = 120, kButtons = 6, kButtonWidth = 128, kButtonHeight = 64, kButtonY = 40;
const Color kBarColor(0.1f, 0.2f, 0.5f, 0.8f);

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

int ButtonX(int i) {
    return 8 + i * (kButtonWidth - 12);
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

// A button face: a vertical gradient with a translucent rim.
std::vector<uint32_t> ButtonPixels() {
    std::vector<uint32_t> p(size_t(kButtonWidth) * kButtonHeight);
    for (int y = 0; y < kButtonHeight; ++y)
        for (int x = 0; x < kButtonWidth; ++x) {
            bool rim = x < 4 || y < 4 || x >= kButtonWidth - 4 || y >= kButtonHeight - 4;
            uint32_t alpha = rim ? 96u : 230u;
            p[size_t(y) * kButtonWidth + size_t(x)] =
                40u | uint32_t(120 + y * 2) << 8 | 220u << 16 | alpha << 24;
        }
    return p;
}

// ---- the SSE reference loops: four pixels per step -----------------------------------------------

const __m128i kZero = _mm_setzero_si128();

inline __m128i Div255(__m128i v) { // v + 128, then (v + (v >> 8)) >> 8, per 16-bit lane
    v = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// (a * (256 - f) + b * f) >> 8 per byte, on two pixels widened to 16-bit lanes.
inline __m128i Lerp16(__m128i a, __m128i b, __m128i f, __m128i invF) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, invF), _mm_mullo_epi16(b, f)), 8);
}

inline __m128i Lerp(__m128i a, __m128i b, __m128i f, __m128i invF) {
    __m128i lo = Lerp16(_mm_unpacklo_epi8(a, kZero), _mm_unpacklo_epi8(b, kZero), f, invF);
    __m128i hi = Lerp16(_mm_unpackhi_epi8(a, kZero), _mm_unpackhi_epi8(b, kZero), f, invF);
    return _mm_packus_epi16(lo, hi);
}

// Each pixel's alpha in all four 16-bit lanes of its half.
inline __m128i AlphaLanes(__m128i s16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// dst = src x a (alpha kept) + dst x (255 - a), saturated: a straight-alpha source premultiplied on
// the way (the sprite blend, One / OneMinusSrcAlpha).
inline __m128i PremultiplyingBlend16(__m128i s, __m128i d) {
    const __m128i a = AlphaLanes(s);
    const __m128i factor = _mm_blend_epi16(a, _mm_set1_epi16(255), 0x88);
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(Div255(_mm_mullo_epi16(s, factor)), Div255(_mm_mullo_epi16(d, ia)));
}

// dst = (src x a + dst x (255 - a)) / 255 rounded, every channel (SrcAlpha / OneMinusSrcAlpha).
inline __m128i AlphaBlend16(__m128i s, __m128i d) {
    const __m128i a = AlphaLanes(s);
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return Div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
}

template <__m128i (*Blend16)(__m128i, __m128i)>
inline void BlendRow(uint32_t* dst, const uint32_t* src, int n) {
    for (int i = 0; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = Blend16(_mm_unpacklo_epi8(s, kZero), _mm_unpacklo_epi8(d, kZero));
        const __m128i hi = Blend16(_mm_unpackhi_epi8(s, kZero), _mm_unpackhi_epi8(d, kZero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
}

// One sprite with its bilinear weights (0..255 of the next texel, as 1/256 steps; 0 on the grid):
// each texel row pair is blended once into `columns`, then each pixel blends two neighbouring columns
// and is blended over the screen. The texture wraps (the engine's default), so the samples beyond an
// edge come from the opposite edge.
struct SpriteDraw {
    int x, y;      // first pixel covered
    int fx, fy;    // weights of the next texel column and row
    int firstTexX; // texel column of the first pixel's left sample (-1 off the grid)
    int firstTexY;
};

void DrawSpriteReference(uint32_t* screen, const uint32_t* texels, const SpriteDraw& s, uint32_t* columns,
                         uint32_t* filtered) {
    const int n = kSpriteSize;
    const __m128i fy = _mm_set1_epi16(short(s.fy)), invFy = _mm_set1_epi16(short(256 - s.fy));
    const __m128i fx = _mm_set1_epi16(short(s.fx)), invFx = _mm_set1_epi16(short(256 - s.fx));
    auto wrapRow = [](int r) { return r & (kSpriteSize - 1); };
    for (int row = 0; row < n; ++row) {
        uint32_t* dst = screen + size_t(s.y + row) * kWidth + size_t(s.x);
        const uint32_t* r0 = texels + size_t(wrapRow(s.firstTexY + row)) * kSpriteSize;
        if (s.fx == 0 && s.fy == 0 && s.firstTexX == 0) { // on the grid: the texels themselves
            BlendRow<PremultiplyingBlend16>(dst, r0, n);
            continue;
        }
        const uint32_t* r1 = texels + size_t(wrapRow(s.firstTexY + row + 1)) * kSpriteSize;
        // columns[1 + i] is texel column i; columns[0] and columns[n + 1] wrap around.
        for (int i = 0; i < n; i += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + 1 + i), Lerp(a, b, fy, invFy));
        }
        columns[0] = columns[n];
        columns[n + 1] = columns[1];
        const uint32_t* left = columns + 1 + s.firstTexX;
        for (int i = 0; i < n; i += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + i + 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(filtered + i), Lerp(a, b, fx, invFx));
        }
        BlendRow<PremultiplyingBlend16>(dst, filtered, n);
    }
}

// A colour channel as the renderer's texture-times-colour loop applies it to a white texel.
uint32_t TintedWhite(float c) {
    return std::min((255u * uint32_t(c * 256.0f + 0.5f) + 128u) >> 8, 255u);
}

// The sprite draws of the frame, each described once as a plain loop needs it.
std::vector<SpriteDraw> SpriteDraws(bool offGrid) {
    std::vector<SpriteDraw> out;
    // Snapped to 1/16 pixel, the sprite's left edge lies `edge` past the pixel's left side; the first
    // covered pixel centre then samples `1 - edge` texels past the previous texel's centre.
    const int edgeX = offGrid ? int(std::lround(kOffX * 16)) : 0,
              edgeY = offGrid ? int(std::lround(kOffY * 16)) : 0;
    for (const Placement& at : Placements()) {
        SpriteDraw s{at.x, at.y, 0, 0, 0, 0};
        if (edgeX) {
            s.x += edgeX > 8 ? 1 : 0;
            s.fx = (16 - edgeX) * 16 % 256;
            s.firstTexX = edgeX > 8 ? 0 : -1;
        }
        if (edgeY) {
            s.y += edgeY > 8 ? 1 : 0;
            s.fy = (16 - edgeY) * 16 % 256;
            s.firstTexY = edgeY > 8 ? 0 : -1;
        }
        out.push_back(s);
    }
    return out;
}

struct ReferenceFrame {
    std::vector<uint32_t> screen = std::vector<uint32_t>(size_t(kWidth) * kHeight);
    std::vector<uint32_t> disc = DiscPixels(), button = ButtonPixels();
    std::vector<uint32_t> columns = std::vector<uint32_t>(kSpriteSize + 8),
                          filtered = std::vector<uint32_t>(kSpriteSize + 8);
    std::vector<SpriteDraw> draws;
    uint32_t bar = 0;
    explicit ReferenceFrame(bool offGrid) : draws(SpriteDraws(offGrid)) {
        bar = TintedWhite(kBarColor.r) | TintedWhite(kBarColor.g) << 8 | TintedWhite(kBarColor.b) << 16 |
              TintedWhite(kBarColor.a) << 24;
    }

    void Render() {
        const Color32 clear(kBackground);
        std::fill(screen.begin(), screen.end(), PackRGBA(clear));
        for (const SpriteDraw& s : draws)
            DrawSpriteReference(screen.data(), disc.data(), s, columns.data(), filtered.data());
        // The bar: one source colour over whole rows.
        std::fill(filtered.begin(), filtered.end(), bar);
        for (int y = kHeight - kBarHeight; y < kHeight; ++y)
            for (int x = 0; x < kWidth; x += kSpriteSize)
                BlendRow<AlphaBlend16>(screen.data() + size_t(y) * kWidth + size_t(x), filtered.data(),
                                       std::min(kSpriteSize, kWidth - x));
        for (int b = 0; b < kButtons; ++b)
            for (int y = 0; y < kButtonHeight; ++y)
                BlendRow<AlphaBlend16>(screen.data() + size_t(kButtonY + y) * kWidth + size_t(ButtonX(b)),
                                       button.data() + size_t(y) * kButtonWidth, kButtonWidth);
    }
};

void ReferenceFrameBench(benchmark::State& state) {
    ReferenceFrame frame(state.range(0) != 0);
    for (auto _ : state) {
        frame.Render();
        benchmark::DoNotOptimize(frame.screen.data());
        benchmark::ClobberMemory();
    }
}

// The fill baseline: four pixels per step, dst = (src * a + dst * (255 - a) + 128) / 255 rounded as
// the renderer rounds.
void FillReference(std::vector<uint32_t>& target) {
    const short colour[4] = {204, 77, 51, 153}; // (0.8, 0.3, 0.2, 0.6)
    const __m128i ia = _mm_set1_epi16(short(255 - colour[3]));
    const __m128i sa = _mm_mullo_epi16(_mm_setr_epi16(colour[0], colour[1], colour[2], colour[3], colour[0],
                                                      colour[1], colour[2], colour[3]),
                                       _mm_set1_epi16(colour[3]));
    auto* p = reinterpret_cast<__m128i*>(target.data());
    for (size_t i = 0; i < target.size() / 4; ++i) {
        const __m128i d = _mm_loadu_si128(p + i);
        const __m128i lo = Div255(_mm_add_epi16(sa, _mm_mullo_epi16(_mm_unpacklo_epi8(d, kZero), ia)));
        const __m128i hi = Div255(_mm_add_epi16(sa, _mm_mullo_epi16(_mm_unpackhi_epi8(d, kZero), ia)));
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

struct EngineWorld {
    std::unique_ptr<World> world = std::make_unique<World>(std::make_unique<ManualClock>());
};

Texture2D* MakeTexture(int width, int height, const std::vector<uint32_t>& pixels) {
    auto* texture = World::Current().Create<Texture2D>(width, height, TextureFormat::RGBA32, false);
    texture->LoadRawTextureData({reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4});
    texture->Apply();
    return texture;
}

Camera* MakeCamera(int width, int height, float unitsPerPixel) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->transform().SetPosition({width * unitsPerPixel / 2, height * unitsPerPixel / 2, -10});
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = height * unitsPerPixel / 2;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = kBackground;
    return camera;
}

// A bottom-left anchored UI element of the overlay canvas at 1:1 scale, in screen pixels.
Image* MakeImage(Canvas* canvas, int x, int y, int width, int height) {
    GameObject* go = GameObject::Create("Image", RectTransform::StaticType());
    auto& rt = static_cast<RectTransform&>(go->transform());
    rt.SetParent(&canvas->transform(), false);
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition({float(x), float(y)});
    rt.SetSizeDelta({float(width), float(height)});
    return go->AddComponent<Image>();
}

// The frame's world: camera, sprites and canvas, rendered once so that the first frame's probing is
// done.
struct FrameScene {
    EngineWorld engine;
    explicit FrameScene(bool offGrid) {
        Log::SetStderr(false);
        Device::SetScreenSize(kWidth, kHeight);
        MakeCamera(kWidth, kHeight, 0.01f); // 100 pixels per unit
        Sprite* disc = Sprite::Create(MakeTexture(kSpriteSize, kSpriteSize, DiscPixels()),
                                      Rect(0, 0, kSpriteSize, kSpriteSize), {0, 0});
        for (const Placement& at : Placements()) {
            GameObject* go = GameObject::Create("Sprite");
            float dx = offGrid ? kOffX : 0.0f, dy = offGrid ? kOffY : 0.0f;
            go->transform().SetPosition({(float(at.x) + dx) / 100.0f, (float(at.y) + dy) / 100.0f, 0});
            go->AddComponent<SpriteRenderer>()->sprite = disc;
        }
        auto* canvas = GameObject::Create("Canvas", RectTransform::StaticType())->AddComponent<Canvas>();
        MakeImage(canvas, 0, kHeight - kBarHeight, kWidth, kBarHeight)->SetColor(kBarColor);
        Sprite* face = Sprite::Create(MakeTexture(kButtonWidth, kButtonHeight, ButtonPixels()),
                                      Rect(0, 0, kButtonWidth, kButtonHeight), {0, 0});
        for (int b = 0; b < kButtons; ++b)
            MakeImage(canvas, ButtonX(b), kButtonY, kButtonWidth, kButtonHeight)->SetSprite(face);
        RenderSystem::Current().RenderFrame();
    }
    ~FrameScene() { Device::Reset(); }
    const uint32_t* Pixels() { return RenderSystem::Current().Framebuffer().Color32(); }
};

// state.range(0): 1 places the sprites off the pixel grid (every pixel a true bilinear sample),
// 0 on it (texel centres on pixel centres, as pixel-aligned 2D content and canvases are drawn).
void RendererFrame(benchmark::State& state) {
    FrameScene scene(state.range(0) != 0);
    RenderSystem& system = RenderSystem::Current();
    for (auto _ : state) {
        system.RenderFrame();
        benchmark::DoNotOptimize(system.Framebuffer().Color32());
    }
}

// The fixed cost of a sprite: 200 sprites of 2x2 pixels on a 64x64 screen, so that pixels cost
// next to nothing; reported per sprite.
void RendererSpriteCost(benchmark::State& state) {
    constexpr int kScreen = 64, kTiny = 2;
    Log::SetStderr(false);
    Device::SetScreenSize(kScreen, kScreen);
    EngineWorld engine;
    MakeCamera(kScreen, kScreen, 0.01f);
    std::vector<uint32_t> pixels(kTiny * kTiny, 0x80FFFFFFu);
    Sprite* tiny = Sprite::Create(MakeTexture(kTiny, kTiny, pixels), Rect(0, 0, kTiny, kTiny), {0, 0});
    for (int i = 0; i < kSprites; ++i) {
        GameObject* go = GameObject::Create("Sprite");
        go->transform().SetPosition({float(i % 30 * kTiny) / 100.0f, float(i / 30 * kTiny) / 100.0f, 0});
        go->AddComponent<SpriteRenderer>()->sprite = tiny;
    }
    RenderSystem& system = RenderSystem::Current();
    system.RenderFrame();
    for (auto _ : state) {
        system.RenderFrame();
        benchmark::DoNotOptimize(system.Framebuffer().Color32());
    }
    state.counters["per_sprite"] = benchmark::Counter(
        double(kSprites), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Device::Reset();
}

// A 512x512 render texture cleared to mid grey, and the renderer's alpha-blended quad over it.
struct FillTarget {
    EngineWorld engine;
    RenderTexture* target = engine.world->Create<RenderTexture>(kFill, kFill, 0, RenderTextureFormat::ARGB32);
    Material* material = engine.world->Create<Material>("Unlit/VertexColor");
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

// ---- the checks ------------------------------------------------------------------------------------

size_t CountDifferences(const uint32_t* a, const uint32_t* b, size_t n, size_t& first) {
    size_t differ = 0;
    for (size_t i = n; i-- > 0;)
        if (a[i] != b[i]) {
            ++differ;
            first = i;
        }
    return differ;
}

// Both fills once over the same grey.
bool FillMatches() {
    Log::SetStderr(false);
    FillTarget fill;
    std::vector<uint32_t> grey = fill.Pixels();
    fill.Fill();
    FillReference(grey);
    size_t first = 0;
    const size_t differ = CountDifferences(grey.data(), fill.Pixels().data(), grey.size(), first);
    std::printf("fill baseline against the renderer: %s\n",
                differ == 0 ? "bit-identical" : (std::to_string(differ) + " pixels differ").c_str());
    return differ == 0;
}

// Both frames once, off and on the grid.
bool FrameMatches(bool offGrid) {
    ReferenceFrame reference(offGrid);
    reference.Render();
    FrameScene scene(offGrid);
    RenderSystem::Current().RenderFrame(); // as timed: after the first frame's probing
    size_t first = 0;
    const size_t differ =
        CountDifferences(reference.screen.data(), scene.Pixels(), reference.screen.size(), first);
    std::printf("frame baseline (%s the grid) against the renderer: ", offGrid ? "off" : "on");
    if (differ == 0)
        std::printf("bit-identical\n");
    else
        std::printf("%zu pixels differ, the first at (%zu, %zu): %08x against the renderer's %08x\n", differ,
                    first % kWidth, first / kWidth, reference.screen[first], scene.Pixels()[first]);
    return differ == 0;
}

BENCHMARK(ReferenceFrameBench)->Name("ReferenceFrame")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(RendererFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(RendererSpriteCost)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferenceFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(RendererFill)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    const bool matches = FillMatches() & FrameMatches(true) & FrameMatches(false);
    if (!matches) {
        std::fprintf(stderr, "render_bench: a baseline does not produce the renderer's pixels; the ratios "
                             "would mean nothing, so nothing is timed.\n");
        return 1;
    }
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        std::printf("\nrenderer / SSE loops, four pixels a step (goals: frame 3.0x, fill 1.5x or less)\n");
        r.PrintRatio("frame, off the grid", "RendererFrame/1", "ReferenceFrame/1");
        r.PrintRatio("frame, on the grid", "RendererFrame/0", "ReferenceFrame/0");
        r.PrintRatio("alpha-blend fill", "RendererFill", "ReferenceFill");
    });
}
