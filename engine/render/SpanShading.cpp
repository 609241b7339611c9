// Span shading. The texture-times-colour loops are instantiated for each filter, wrap, colour kind
// (white, flat, interpolated), projection (affine or perspective) and premultiplication, so that the
// inner loops hold no decision; which one runs is chosen per triangle. Affine spans step fixed-point
// texel coordinates; unrotated ones copy or blend whole texel rows, in loops that vectorise.
#include "engine/render/SpanShading.h"

#include "engine/render/Pixel.h"
#include "engine/render/PixelSpans.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {

// Shades a triangle's horizontal pixel runs and blends them into a render surface. Begin picks the
// shading function for the triangle, and Runs then draws its runs: suitable one-colour triangles
// go straight to the target, the others through Span, which tests depth, shades a source row,
// tests alpha, writes depth and passes the surviving stretches to WriteRun. The rows in between
// live in SpanScratch, shared by these steps, which must be reserved at least as wide as the
// longest run. Begin must precede Runs, which reads the choices it leaves in the job.
void SpanScratch::Reserve(int w) {
    if (w <= width)
        return;
    width = w;
    size_t n = size_t(w);
    source.resize(n);
    saved.resize(n);
    expanded.resize(n);
    // BilinearAlongRows steps at most two texels per pixel: n pixels cover up to 2(n - 1) + 1
    // columns, and one more is needed as the right-hand neighbour, 2n in all. The rest is slack.
    columns.resize(2 * n + 4);
    keep.resize(n);
    depth.resize(n);
    perspective.resize(n);
    // One row of width floats per varying, one after the other; ShadeCustom uses width as the
    // stride.
    varyings.resize(n * size_t(kMaxVaryings));
    colors.resize(n);
}

// Smallest alpha byte that passes the cutoff, so that the per-pixel test is an integer comparison.
// A cutoff of 0.5 gives 128, as 127 / 255 is just below it. A cutoff of 0 gives 0, which turns the
// test off, and one above 1 gives 256, which no byte reaches.
uint32_t SpanJob::AlphaThreshold(float cutoff) {
    uint32_t a = 0;
    while (a <= 255 && float(a) / 255.0f < cutoff)
        ++a;
    return a;
}

namespace {

// The last name of each enum is the number of its kinds and sizes the table of shading functions.
enum FilterKind { FilterPoint, FilterBilinear, FilterSampler, FilterKinds };
enum ColorKind { ColorWhite, ColorFlat, ColorInterpolated, ColorKinds };

// Colour channels to fixed point (1.0 = 256, at most 4.0) and to bytes; NaN reads as 0.
inline uint32_t ColorFixed(float c) {
    // Adding 0.5 before the cut rounds to nearest. The comparison is written so that NaN fails it
    // and takes the 0 branch. A channel of 0.5 becomes 128 and one of 4.0 becomes 1024.
    return uint32_t((c > 0 ? (c < 4.0f ? c : 4.0f) : 0.0f) * 256.0f + 0.5f);
}
inline uint32_t ColorByte(float c) {
    return uint32_t((c > 0 ? (c < 1.0f ? c : 1.0f) : 0.0f) * 255.0f + 0.5f);
}

// Per-row evaluation of the colour varyings.
struct RowColor {
    // At pixel x a channel is row + a * x. On perspective triangles this still has to be
    // multiplied by the pixel's w.
    float a[4], row[4];
    RowColor(const TriangleSetup& t, int y) {
        for (int k = 0; k < 4; ++k) {
            a[k] = float(t.varyings[VaryingR + k].a);
            row[k] = t.varyings[VaryingR + k].RowStart(y);
        }
    }
};

// One texel per pixel along a texel row, on texel centres: a straight copy of the row. False when
// the span is not one.
template <int Filter>
bool CopyTexelRow(const TextureLevel& level, int64_t tu, int64_t tv, int64_t dtu, int64_t dtv, int n,
                  uint32_t* out) {
    const int ix = int(tu >> 16), iy = int(tv >> 16);
    // Texel coordinates have 16 fractional bits. Point sampling ignores the fraction, so any start
    // will do; bilinear has to start exactly on a texel, where its neighbours have no weight.
    const bool centred = Filter == FilterPoint || ((tu | tv) & 0xFFFF) == 0;
    // The whole run must lie inside the texture, because a straight copy cannot wrap or clamp.
    if (!(dtu == 65536 && dtv == 0 && centred && ix >= 0 && iy >= 0 && ix + n <= level.width &&
          iy < level.height))
        return false;
    std::copy_n(level.pixels + size_t(iy) * size_t(level.width) + size_t(ix), n, out);
    return true;
}

// Bilinear along one pair of texel rows (no rotation, up to two texels per pixel): blend the two
// rows once per texel column, then each pixel blends two neighbouring columns, tinted by the flat
// colour when one is given. False when the span is not along one pair of rows.
template <bool Repeat>
bool BilinearAlongRows(uint32_t* columns, const TextureLevel& level, int64_t tu, int64_t tv, int64_t dtu,
                       int64_t dtv, int n, const uint32_t* tint, uint32_t* out) {
    if (!(dtv == 0 && dtu >= -131072 && dtu <= 131072))
        return false;
    const int64_t last = tu + dtu * int64_t(n - 1);
    // The step may be negative on mirrored images, so the ends are ordered first. The extra column
    // is the right-hand neighbour of the last sample.
    const int lo = int(std::min(tu, last) >> 16), hi = int(std::max(tu, last) >> 16) + 1;
    const int iy = int(tv >> 16), w = level.width, h = level.height;
    const uint32_t* r0 = level.pixels + size_t(WrapIndex(iy, h, Repeat)) * size_t(w);
    const uint32_t* r1 = level.pixels + size_t(WrapIndex(iy + 1, h, Repeat)) * size_t(w);
    const uint32_t fy = uint32_t(tv >> 8) & 0xFF;
    // Columns inside the texture in one pass; the few beyond its edges wrap.
    const int first = std::max(lo, 0), end = std::min(hi, w - 1) + 1;
    if (first < end)
        LerpRows(columns + (first - lo), r0 + first, r1 + first, fy, end - first);
    auto edge = [&](int cx) {
        int wrapped = WrapIndex(cx, w, Repeat);
        columns[cx - lo] = LerpRGBA(r0[wrapped], r1[wrapped], fy);
    };
    for (int cx = lo; cx < std::min(first, hi + 1); ++cx)
        edge(cx);
    for (int cx = std::max(end, lo); cx <= hi; ++cx)
        edge(cx);
    // At one texel per pixel the horizontal fraction is the same for each pixel, so the row is one
    // blend of the columns with themselves shifted by one.
    if (dtu == 65536) {
        const uint32_t* c = columns + (int(tu >> 16) - lo);
        LerpRows(out, c, c + 1, uint32_t(tu >> 8) & 0xFF, n, tint);
        return true;
    }
    for (int i = 0; i < n; ++i, tu += dtu) {
        const uint32_t* c = columns + (int(tu >> 16) - lo);
        out[i] = LerpRGBA(c[0], c[1], uint32_t(tu >> 8) & 0xFF);
    }
    if (tint)
        ModulateSpan(out, n, tint);
    return true;
}

// Affine triangles step the fixed-point texel coordinates by a constant per pixel (exact integer
// arithmetic); perspective ones divide per pixel.
template <int Filter, bool Repeat, int Colour, bool Perspective, bool Premultiplied>
void ShadeTint(const SpanJob& job, const TriangleSetup& t, int y, int x, int n, uint32_t* out, uint8_t*) {
    const Sampler& sampler = *job.mainTexture;
    const TextureLevel& level = sampler.Current();
    const float w = float(level.width), h = float(level.height);
    // Bilinear fetches blend a texel with the next one. Taking off half a texel makes a sample at
    // a texel's centre land on a whole number, with no weight on the neighbour.
    const float half = Filter == FilterPoint ? 0.0f : 0.5f;
    const float uA = float(t.varyings[VaryingU].a), uRow = t.varyings[VaryingU].RowStart(y);
    const float vA = float(t.varyings[VaryingV].a), vRow = t.varyings[VaryingV].RowStart(y);
    const float iwA = float(t.invW.a), iwRow = t.invW.RowStart(y);
    uint32_t flat[4];
    for (int k = 0; k < 4; ++k)
        flat[k] = ColorFixed(t.flatValue[VaryingR + k]);
    RowColor rc(t, y);
    int64_t tu = 0, tv = 0, dtu = 0, dtv = 0;
    // Affine coordinates are linear in x, so a start and a constant step describe the whole run,
    // and the two row shortcuts can be tried before the general loop.
    if constexpr (!Perspective) {
        const float fx = float(x);
        tu = ToFixed16((uRow + uA * fx) * w - half);
        tv = ToFixed16((vRow + vA * fx) * h - half);
        dtu = ToFixed16(uA * w);
        dtv = ToFixed16(vA * h);
        if constexpr (Filter != FilterSampler)
            if (CopyTexelRow<Filter>(level, tu, tv, dtu, dtv, n, out)) {
                // The shortcut has to end in the same result as the general loop: texel, then
                // colour, then premultiplication. Premultiplying comes last because it must use
                // the alpha left by the colour.
                if constexpr (Colour == ColorInterpolated)
                    for (int i = 0; i < n; ++i) {
                        uint32_t c[4];
                        for (int k = 0; k < 4; ++k)
                            c[k] = ColorFixed(rc.row[k] + rc.a[k] * float(x + i));
                        out[i] = Modulate(out[i], c);
                    }
                if constexpr (Colour == ColorFlat)
                    ModulateSpan(out, n, flat);
                if constexpr (Premultiplied)
                    PremultiplySpan(out, n);
                return;
            }
        // Interpolated colours differ from pixel to pixel and cannot be passed as one tint, so
        // they take the general loop.
        if constexpr (Filter == FilterBilinear && Colour != ColorInterpolated)
            if (BilinearAlongRows<Repeat>(job.scratch->columns.data(), level, tu, tv, dtu, dtv, n,
                                          Colour == ColorFlat ? flat : nullptr, out)) {
                if constexpr (Premultiplied)
                    PremultiplySpan(out, n);
                return;
            }
    }
    for (int i = 0; i < n; ++i) {
        const float fx = float(x + i);
        float u = 0, v = 0, pw = 1.0f;
        if constexpr (Perspective || Filter == FilterSampler) {
            u = uRow + uA * fx, v = vRow + vA * fx;
            if constexpr (Perspective) {
                // The planes hold values divided by w, and invW holds 1 / w. Its reciprocal is the
                // pixel's w, which turns u, v and the interpolated colours back into their true
                // values.
                pw = 1.0f / (iwRow + iwA * fx);
                u *= pw, v *= pw;
                tu = ToFixed16(u * w - half);
                tv = ToFixed16(v * h - half);
            }
        }
        uint32_t texel;
        if constexpr (Filter == FilterPoint)
            texel = FetchPoint(level, tu, tv, Repeat);
        else if constexpr (Filter == FilterBilinear)
            texel = FetchBilinear(level, tu, tv, Repeat);
        else
            texel = sampler.Sample(u, v);
        if constexpr (!Perspective) {
            tu += dtu;
            tv += dtv;
        }
        if constexpr (Colour == ColorInterpolated) {
            uint32_t c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = ColorFixed((rc.row[k] + rc.a[k] * fx) * pw);
            texel = Modulate(texel, c);
        }
        out[i] = texel;
    }
    // One tint for the whole run, applied to the finished row. White triangles skip it.
    if constexpr (Colour == ColorFlat)
        ModulateSpan(out, n, flat);
    if constexpr (Premultiplied)
        PremultiplySpan(out, n);
}

// Interpolated vertex colours (a flat colour is a constant source, see SpanJob::Begin).
template <bool Perspective>
void ShadeColor(const SpanJob& job, const TriangleSetup& t, int y, int x, int n, uint32_t* out, uint8_t*) {
    RowColor rc(t, y);
    const float iwA = float(t.invW.a), iwRow = t.invW.RowStart(y);
    for (int i = 0; i < n; ++i) {
        const float fx = float(x + i);
        float pw = 1.0f;
        if constexpr (Perspective)
            pw = 1.0f / (iwRow + iwA * fx);
        out[i] =
            PackRGBA(ColorByte((rc.row[0] + rc.a[0] * fx) * pw), ColorByte((rc.row[1] + rc.a[1] * fx) * pw),
                     ColorByte((rc.row[2] + rc.a[2] * fx) * pw), ColorByte((rc.row[3] + rc.a[3] * fx) * pw));
    }
    // Tested at run time, as it costs one check per run; in ShadeTint it is a template argument.
    if (job.premultiply)
        PremultiplySpan(out, n);
}

// Lays out each varying as a row of its own, runs the program's fragment function once for the
// whole run, and packs its float colours to bytes. Span has set keep beforehand, with zeros where
// the depth test failed, and the fragment function may clear more of it. Those pixels are shaded
// all the same and dropped later by Span.
void ShadeCustom(const SpanJob& job, const TriangleSetup& t, int y, int x, int n, uint32_t* out,
                 uint8_t* keep) {
    SpanScratch& s = *job.scratch;
    FragmentSpan span;
    span.x = x, span.y = y, span.count = n;
    float* pw = s.perspective.data();
    if (t.perspective) {
        const float iwA = float(t.invW.a), iwRow = t.invW.RowStart(y);
        for (int i = 0; i < n; ++i)
            pw[i] = 1.0f / (iwRow + iwA * float(x + i));
    }
    // The perspective factors were worked out once above, so each varying costs only a
    // multiplication per pixel here.
    for (int k = 0; k < job.varyingCount; ++k) {
        float* dst = s.varyings.data() + size_t(k) * size_t(s.width);
        const float a = float(t.varyings[k].a), row = t.varyings[k].RowStart(y);
        for (int i = 0; i < n; ++i)
            dst[i] = row + a * float(x + i);
        if (t.perspective)
            for (int i = 0; i < n; ++i)
                dst[i] *= pw[i];
        span.varyings[k] = dst;
    }
    span.out = s.colors.data();
    span.keep = keep;
    job.program->fragment(*job.context, span);
    for (int i = 0; i < n; ++i) {
        const Color& c = span.out[i];
        out[i] = PackRGBA(ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a));
    }
}

template <int F, int R, int C, int P, int M> constexpr ShadeFunction TintEntry() {
    return &ShadeTint<F, R != 0, C, P != 0, M != 0>;
}

// Unpacks each index into template arguments. Index 41 gives filter 41 / 24 = 1, repeat 3 % 2 = 1,
// colour 10 % 3 = 1, perspective 20 % 2 = 0 and premultiplied 1: bilinear, repeating, flat colour,
// affine, premultiplied.
template <size_t... I>
constexpr std::array<ShadeFunction, sizeof...(I)> TintTable(std::index_sequence<I...>) {
    // Index bits, most significant first: filter (3 values), repeat, colour kind (3), perspective,
    // premultiplied.
    return {TintEntry<int(I / 24), int(I / 12 % 2), int(I / 4 % 3), int(I / 2 % 2), int(I % 2)>()...};
}

ShadeFunction TintFunction(int filter, bool repeat, int colour, bool perspective, bool premultiplied) {
    static constexpr std::array<ShadeFunction, FilterKinds* 2 * ColorKinds* 2 * 2> table =
        TintTable(std::make_index_sequence<FilterKinds * 2 * ColorKinds * 2 * 2>());
    // Must mirror the unpacking in TintTable. For the same case: 1 * 2 + 1 = 3, 3 * 3 + 1 = 10, 10
    // * 2 + 0 = 20, 20 * 2 + 1 = 41. A new kind or flag has to be added in both places.
    return table[size_t((((filter * 2 + int(repeat)) * ColorKinds + colour) * 2 + int(perspective)) * 2 +
                        int(premultiplied))];
}

// One varying channel is enough to make the colour interpolated. White means exactly 1.0 in all
// four channels, since only then may the tint be left out.
int ColorKindOf(const TriangleSetup& t) {
    for (int k = VaryingR; k <= VaryingA; ++k)
        if (!t.flat[k])
            return ColorInterpolated;
    for (int k = VaryingR; k <= VaryingA; ++k)
        if (t.flatValue[k] != 1.0f)
            return ColorFlat;
    return ColorWhite;
}

template <class Pass> void TestDepth(const float* z, const float* stored, uint8_t* keep, int n, Pass pass) {
    // The new depth is the first operand and the stored one the second. Combining with &= lets a
    // pixel lose its mark but not regain it.
    for (int i = 0; i < n; ++i)
        keep[i] &= uint8_t(pass(z[i], stored[i]));
}

void DepthTest(CompareFunction f, const float* z, const float* stored, uint8_t* keep, int n) {
    switch (f) {
    case CompareFunction::Never:
        std::fill_n(keep, n, 0);
        return;
    case CompareFunction::Less:
        TestDepth(z, stored, keep, n, [](float a, float b) { return a < b; });
        return;
    case CompareFunction::Equal:
        TestDepth(z, stored, keep, n, [](float a, float b) { return a == b; });
        return;
    case CompareFunction::LessEqual:
        TestDepth(z, stored, keep, n, [](float a, float b) { return a <= b; });
        return;
    case CompareFunction::Greater:
        TestDepth(z, stored, keep, n, [](float a, float b) { return a > b; });
        return;
    case CompareFunction::NotEqual:
        TestDepth(z, stored, keep, n, [](float a, float b) { return a != b; });
        return;
    case CompareFunction::GreaterEqual:
        TestDepth(z, stored, keep, n, [](float a, float b) { return a >= b; });
        return;
    case CompareFunction::Disabled:
    case CompareFunction::Always:
        // Both pass every pixel, so keep stays as it was.
        return;
    }
}

// A primitive drawn with one uv on every vertex and a flat colour (immediate-mode shapes, such as
// painted strokes): the tinted texel every span of it shows, computed as ShadeTint would for each
// pixel. False when the triangle's uv or colour varies.
bool ConstantTexel(const SpanJob& job, const TriangleSetup& t, int filter, uint32_t& out) {
    const InterpolationPlane &u = t.varyings[VaryingU], &v = t.varyings[VaryingV];
    // With no slope in x or y the planes have the same value everywhere, which is why row 0 can
    // stand for all rows below.
    if (u.a != 0 || u.b != 0 || v.a != 0 || v.b != 0)
        return false;
    const Sampler& sampler = *job.mainTexture;
    const TextureLevel& level = sampler.Current();
    const float uc = u.RowStart(0), vc = v.RowStart(0);
    const float half = filter == FilterPoint ? 0.0f : 0.5f;
    const int64_t tu = ToFixed16(uc * float(level.width) - half),
                  tv = ToFixed16(vc * float(level.height) - half);
    if (filter == FilterPoint)
        out = FetchPoint(level, tu, tv, sampler.repeat);
    else if (filter == FilterBilinear)
        out = FetchBilinear(level, tu, tv, sampler.repeat);
    else
        out = sampler.Sample(uc, vc);
    // Same order as in ShadeTint, tint before premultiplication, so that a triangle looks the same
    // whichever path it takes.
    if (ColorKindOf(t) == ColorFlat) {
        uint32_t flat[4];
        for (int k = 0; k < 4; ++k)
            flat[k] = ColorFixed(t.flatValue[VaryingR + k]);
        ModulateSpan(&out, 1, flat);
    }
    if (job.premultiply)
        PremultiplySpan(&out, 1);
    return true;
}

void ShadeConstant(const SpanJob& job, const TriangleSetup&, int, int, int n, uint32_t* out, uint8_t*) {
    std::fill_n(out, n, job.constantTexel);
}

// The constant form of a blend that leaves the target as it is (that of a transparent source under
// SrcAlpha / OneMinusSrcAlpha).
ConstantBlendFunction KeepForm() {
    return ConstantFormOf(GetBlendFunction(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha), 0);
}

} // namespace

// A one-colour triangle blends its spans without a source row when nothing but the blend touches
// them: no depth, every channel written, an RGBA8 target. "_Cutoff" keeps such a colour everywhere
// or nowhere, and where it keeps none the triangle leaves the target as it is.
ConstantBlendFunction SpanJob::ConstantForm() const {
    // The direct path in Runs writes 32-bit pixels and touches neither depth nor mask, so each of
    // these conditions sends the triangle through Span instead.
    if (shade != &ShadeConstant || depthTest || depthWrite || colorMask != ColorWriteAll ||
        surface->IsRgb565())
        return nullptr;
    // The one colour fails the alpha test at every pixel, so nothing may be drawn.
    if (alphaThreshold > 0 && (constantTexel >> 24) < alphaThreshold)
        return KeepForm();
    return ConstantFormOf(blend, constantTexel);
}

// True when drawing a pixel of this triangle twice gives the same result as drawing it once: the
// blend either replaces the target with one colour or leaves it alone. The job is left set up for
// this triangle.
bool SpanJob::OverdrawInvariant(const TriangleSetup& t) {
    // The key covers only the triangle's values, not the job's model, blend or masks, so it is
    // dropped to make Begin work everything out again.
    m_keyValid = false;
    Begin(this, t);
    return constantBlend && (fill || constantBlend == KeepForm());
}

// Triangles of a draw that repeat the flat uv and colour of the one before (the strips of painted
// strokes) shade as it did: the key is what Begin reads from such a triangle.
bool SpanJob::RepeatsPrevious(const TriangleSetup& t) {
    const bool flat = !t.perspective && t.varyingCount >= StandardVaryingCount &&
                      std::all_of(t.flat, t.flat + StandardVaryingCount, [](bool f) { return f; });
    if (!flat || model == FragmentModel::Custom) {
        // Begin is about to overwrite the choices the key stood for. Without this, a flat
        // triangle, a gradient one and the first again would draw the third with the gradient's
        // function.
        m_keyValid = false;
        return false;
    }
    float key[StandardVaryingCount + 1];
    std::copy_n(t.flatValue, StandardVaryingCount, key);
    // The footprint selects the texture level, so equal uv and colour at another scale may still
    // give another texel.
    key[StandardVaryingCount] = t.footprint;
    const bool same = m_keyValid && std::equal(key, key + StandardVaryingCount + 1, m_key);
    std::copy_n(key, StandardVaryingCount + 1, m_key);
    m_keyValid = true;
    return same;
}

// Sets shade, constantTexel, constantBlend and fill for the triangle, or keeps them all when it
// repeats the one before. The job comes in as an untyped pointer and must be a SpanJob.
void SpanJob::Begin(void* self, const TriangleSetup& t) {
    SpanJob& job = *static_cast<SpanJob*>(self);
    if (job.RepeatsPrevious(t))
        return;
    switch (job.model) {
    case FragmentModel::TextureTint: {
        Sampler& s = *job.mainTexture;
        // Comes first, because the filter choice reads levelBlend and the fetches read the current
        // level, and both belong to this triangle's footprint.
        s.SelectLevel(t.footprint);
        // A non-zero levelBlend needs the sampler's own Sample; otherwise one level is enough and
        // the faster bilinear fetch serves.
        int filter = s.filter == FilterMode::Point ? FilterPoint
                                                   : (s.levelBlend != 0 ? FilterSampler : FilterBilinear);
        int colour = ColorKindOf(t);
        job.shade = TintFunction(filter, s.repeat, colour, t.perspective, job.premultiply);
        // ConstantTexel evaluates the planes without dividing by w, so perspective triangles are
        // kept out.
        if (colour != ColorInterpolated && !t.perspective && ConstantTexel(job, t, filter, job.constantTexel))
            job.shade = &ShadeConstant;
        break;
    }
    case FragmentModel::VertexColor:
        if (ColorKindOf(t) == ColorInterpolated) {
            job.shade = t.perspective ? &ShadeColor<true> : &ShadeColor<false>;
            break;
        }
        job.constantTexel = PackRGBA(ColorByte(t.flatValue[VaryingR]), ColorByte(t.flatValue[VaryingG]),
                                     ColorByte(t.flatValue[VaryingB]), ColorByte(t.flatValue[VaryingA]));
        if (job.premultiply)
            job.constantTexel = Premultiply(job.constantTexel);
        job.shade = &ShadeConstant;
        break;
    case FragmentModel::Custom:
        job.shade = &ShadeCustom;
        break;
    }
    // Has to follow the switch, as it depends on the shade function and constant texel chosen
    // there.
    job.constantBlend = job.ConstantForm();
    // Compares function pointers: whatever the material's blend is, if for this texel it comes
    // down to the same function as One / Zero, the run can simply be filled.
    job.fill = job.constantBlend &&
               job.constantBlend ==
                   ConstantFormOf(GetBlendFunction(BlendFactor::One, BlendFactor::Zero), job.constantTexel);
    // Fragment functions reach their textures through the context, whose samplers need the level
    // for this triangle too. A job may have no context.
    if (job.context)
        for (int i = 0; i < job.context->m_samplerCount; ++i)
            job.context->m_samplers[i].SelectLevel(t.footprint);
}

void SpanJob::Runs(void* self, const TriangleSetup& t, const SpanRun* runs, int count) {
    SpanJob& job = *static_cast<SpanJob*>(self);
    if (!job.constantBlend) {
        for (int r = 0; r < count; ++r)
            job.Span(t, runs[r].y, runs[r].x, runs[r].count);
        return;
    }
    // ConstantForm has ruled out RGB565 targets, so the 32-bit pixels can be addressed directly.
    uint32_t* pixels = job.surface->Color32();
    const size_t width = size_t(job.surface->Width());
    for (int r = 0; r < count; ++r) {
        uint32_t* row = pixels + size_t(runs[r].y) * width + size_t(runs[r].x);
        if (job.fill)
            FillPixels(row, job.constantTexel, runs[r].count);
        else
            job.constantBlend(row, job.constantTexel, runs[r].count);
    }
}

void SpanJob::Span(const TriangleSetup& t, int y, int x, int n) {
    SpanJob& job = *this;
    RenderSurface& surface = *job.surface;
    // Depth and colour are both stored row by row at the surface's width, so one index serves
    // both.
    size_t index = size_t(y) * size_t(surface.Width()) + size_t(x);
    SpanScratch& s = *job.scratch;
    uint8_t* keep = s.keep.data();
    float* z = s.depth.data();
    // Without any of these no pixel can be dropped; keep is then left unset and must not be read.
    bool masked = job.depthTest || job.alphaThreshold > 0 || job.model == FragmentModel::Custom;
    if (masked)
        std::fill_n(keep, n, uint8_t(1));
    // Depth is also needed when it is only written. It is clamped to 0..1 before it is compared or
    // stored.
    if (job.depthTest || job.depthWrite) {
        const float zA = float(t.z.a), zRow = t.z.RowStart(y);
        for (int i = 0; i < n; ++i)
            z[i] = Mathf::Clamp01(zRow + zA * float(x + i));
    }
    if (job.depthTest)
        DepthTest(job.zTest, z, surface.Depth() + index, keep, n);

    uint32_t* source = s.source.data();
    job.shade(job, t, y, x, n, source, keep);

    // Must follow shading, which produces the alpha in the top byte of each source pixel.
    if (job.alphaThreshold > 0)
        for (int i = 0; i < n; ++i)
            keep[i] &= uint8_t((source[i] >> 24) >= job.alphaThreshold);
    // Comes after both tests and the fragment's own discards, so that a dropped pixel leaves no
    // depth behind to hide what is drawn later.
    if (job.depthWrite) {
        float* stored = surface.Depth() + index;
        for (int i = 0; i < n; ++i)
            if (!masked || keep[i])
                stored[i] = z[i];
    }
    if (!masked) {
        job.WriteRun(index, source, n);
        return;
    }
    // Gathers neighbouring kept pixels so that blending works on runs. With keep 1, 1, 0, 1 it
    // writes two pixels at offset 0 and one at offset 3.
    for (int i = 0; i < n;) {
        if (!keep[i]) {
            ++i;
            continue;
        }
        int start = i;
        while (i < n && keep[i])
            ++i;
        job.WriteRun(index + size_t(start), source + start, i - start);
    }
}

void SpanJob::WriteRun(size_t index, const uint32_t* source, int n) {
    SpanScratch& s = *scratch;
    if (surface->IsRgb565()) {
        uint16_t* row = surface->Color565() + index;
        // Blending works on 32-bit pixels, so the 16-bit ones are expanded, blended in scratch and
        // packed again.
        uint32_t* expanded = s.expanded.data();
        for (int i = 0; i < n; ++i)
            expanded[i] = UnpackRGB565(row[i]);
        // The blend overwrites its target in place, so the old pixels are saved first for
        // ApplyColorMask to restore the channels that are not written.
        if (colorMask != ColorWriteAll)
            std::copy_n(expanded, n, s.saved.data());
        blend(expanded, source, n);
        if (colorMask != ColorWriteAll)
            ApplyColorMask(expanded, s.saved.data(), n, colorMask);
        for (int i = 0; i < n; ++i)
            row[i] = PackRGB565(expanded[i]);
        return;
    }
    uint32_t* row = surface->Color32() + index;
    if (colorMask == ColorWriteAll) {
        blend(row, source, n);
        return;
    }
    std::copy_n(row, n, s.saved.data());
    blend(row, source, n);
    ApplyColorMask(row, s.saved.data(), n, colorMask);
}

} // namespace engine
