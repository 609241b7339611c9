// The blend table: one loop per factor pair, generated from the factor definitions, with hand-written
// loops for the pairs sprites and canvases use most (SrcAlpha/OneMinusSrcAlpha, One/OneMinusSrcAlpha,
// One/Zero), which work on two channels per 32-bit operation; on SSE2 these run four pixels a step
// (eight 16-bit channels per operation) and hand the last few pixels to the scalar loop.
#include "engine/render/Blend.h"

#include "engine/render/Pixel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// The factor for channel c (0..3 = r, g, b, a) in 0..255.
template <int F> inline uint32_t Factor(uint32_t s, uint32_t d, int c) {
    // Channels sit in memory order from the low byte up: shift 0 is red, 24 is alpha. F is a
    // template constant, so each instantiation keeps a single case of the switch.
    uint32_t sc = (s >> (8 * c)) & 0xFF, dc = (d >> (8 * c)) & 0xFF, sa = s >> 24, da = d >> 24;
    switch (BlendFactor(F)) {
    case BlendFactor::Zero:
        return 0;
    case BlendFactor::One:
        return 255;
    case BlendFactor::DstColor:
        return dc;
    case BlendFactor::SrcColor:
        return sc;
    case BlendFactor::OneMinusDstColor:
        return 255 - dc;
    case BlendFactor::SrcAlpha:
        return sa;
    case BlendFactor::OneMinusSrcColor:
        return 255 - sc;
    case BlendFactor::DstAlpha:
        return da;
    case BlendFactor::OneMinusDstAlpha:
        return 255 - da;
    case BlendFactor::SrcAlphaSaturate:
        // Alpha takes the full factor. Colour takes the smaller of source alpha and the room left
        // in destination alpha: sa 200 and da 100 give min(200, 155) = 155.
        return c == 3 ? 255 : std::min(sa, 255 - da);
    case BlendFactor::OneMinusSrcAlpha:
        return 255 - sa;
    }
    return 0;
}

// The reference form for any pair of factors, one channel at a time. It reads both pixels before
// it writes, so dst and src may be the same row.
template <int S, int D> void BlendGeneric(uint32_t* dst, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t s = src[i], d = dst[i], out = 0;
        for (int c = 0; c < 4; ++c) {
            uint32_t sc = (s >> (8 * c)) & 0xFF, dc = (d >> (8 * c)) & 0xFF;
            // Adding 127 before the division rounds to nearest; 255 is odd, so there are no ties.
            // Source 200 at factor 128 over 100 at 127 sums to 38300, which gives 150. With
            // factors One and One, 200 + 100 makes 300, and the next line clamps it to 255.
            uint32_t v = (sc * Factor<S>(s, d, c) + dc * Factor<D>(s, d, c) + 127) / 255;
            out |= (v > 255 ? 255 : v) << (8 * c);
        }
        dst[i] = out;
    }
}

// dst = src * a + dst * (255 - a), every channel including alpha.
void BlendAlpha(uint32_t* dst, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t s = src[i], d = dst[i];
        uint32_t a = s >> 24, ia = 255 - a;
        // Red and blue share one word in 16-bit lanes. A lane reaches at most 255 * 255 + 128 =
        // 65153, so nothing carries into its neighbour; this holds because the two weights add up
        // to 255.
        uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia + 0x00800080u;
        uint32_t ag = ((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
        // With 128 already added, (x + (x >> 8)) >> 8 equals x / 255 rounded: 38300 + 128 = 38428,
        // plus 150 is 38578, and its high byte is 150.
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        // Alpha and green belong in the high byte of their lanes, so the quotient is masked where
        // it stands instead of being shifted down and back.
        ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
        dst[i] = rb | ag;
    }
}

// dst = src + dst * (255 - a), saturated (premultiplied sources).
void BlendPremultiplied(uint32_t* dst, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t s = src[i], d = dst[i];
        uint32_t ia = 255 - (s >> 24);
        uint32_t rb = (d & 0x00FF00FFu) * ia + 0x00800080u;
        uint32_t ag = ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        // Add per lane; a lane above 255 saturates.
        rb += s & 0x00FF00FFu;
        ag += (s >> 8) & 0x00FF00FFu;
        // A lane sum above 255 sets its bit 8, which is turned into 0xFF and ORed over the low
        // byte. 200 + 100 = 0x12C becomes 0xFF there, and the mask in the last step drops the
        // carry bit.
        rb |= ((rb & 0x01000100u) * 255) >> 8;
        ag |= ((ag & 0x01000100u) * 255) >> 8;
        dst[i] = (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
    }
}

// Premultiplies src (rounded) and blends it with One / OneMinusSrcAlpha.
void BlendPremultiplying(uint32_t* dst, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t s = src[i], d = dst[i];
        uint32_t a = s >> 24, ia = 255 - a;
        // The source colour is scaled and rounded on its own, before the destination is added.
        // Merging both products into a single rounding, as BlendAlpha does, could differ by one
        // from premultiplying first.
        uint32_t srb = (s & 0x00FF00FFu) * a + 0x00800080u;
        srb = ((srb + ((srb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        // Green is scaled apart from alpha, because alpha must not be multiplied by itself.
        uint32_t sg = ((s >> 8) & 0xFFu) * a + 128u;
        sg = (sg + (sg >> 8)) >> 8;
        uint32_t rb = (d & 0x00FF00FFu) * ia + 0x00800080u;
        uint32_t ag = ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        rb += srb;
        // Alpha goes into the upper lane unscaled: 128 stays 128, where scaling it like a colour
        // would give 64.
        ag += sg | (a << 16);
        rb |= ((rb & 0x01000100u) * 255) >> 8;
        ag |= ((ag & 0x01000100u) * 255) >> 8;
        dst[i] = (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
    }
}

#if SHELL_PIXEL_SSE2
// Four pixels of BlendAlpha; fully opaque and fully clear sources need no arithmetic.
inline Pixels4 BlendAlpha4(Pixels4 s, Pixels4 d) {
    const __m128i k255 = _mm_set1_epi16(255), k128 = _mm_set1_epi16(128);
    const __m128i sl = WidenLow(s), sh = WidenHigh(s), al = SplatAlpha16(sl), ah = SplatAlpha16(sh);
    // The low 16 bits of each product are enough: both products plus 128 stay within 65153. The
    // lanes are unsigned, though, so a signed shift or compare on them would go wrong.
    const __m128i lo = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(sl, al), _mm_mullo_epi16(WidenLow(d), _mm_sub_epi16(k255, al))), k128);
    const __m128i hi = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(sh, ah), _mm_mullo_epi16(WidenHigh(d), _mm_sub_epi16(k255, ah))), k128);
    // The quotients are within 0..255, so packing loses nothing; lo supplies the first two pixels
    // and hi the last two.
    return _mm_packus_epi16(Div255Rounded16(lo), Div255Rounded16(hi));
}

void BlendAlphaWide(uint32_t* dst, const uint32_t* src, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const Pixels4 s = LoadPixels(src + i);
        // Both shortcuts give exactly what the arithmetic would: at alpha 255 the result is the
        // source, at alpha 0 it is the destination, which needs no store. One differing pixel
        // sends all four through the full blend.
        if (OpaqueMask(s) == 0xFFFF)
            StorePixels(dst + i, s);
        else if (ClearMask(s) != 0xFFFF)
            StorePixels(dst + i, BlendAlpha4(s, LoadPixels(dst + i)));
    }
    BlendAlpha(dst + i, src + i, count - i); // the last one to three pixels
}

// dst x (255 - a) of two widened destination pixels against the widened source alphas, rounded.
inline Pixels4 ScaleByInverseAlpha(Pixels4 d, Pixels4 sourceAlpha) {
    // The product is at most 65025, so adding the rounding 128 cannot overflow the 16-bit lane.
    return Div255Rounded16(_mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), sourceAlpha)),
                                         _mm_set1_epi16(128)));
}

// Unlike the other wide loops this one does not skip clear sources: a premultiplied pixel with
// alpha 0 and red 40 still adds 40 to the destination's red.
void BlendPremultipliedWide(uint32_t* dst, const uint32_t* src, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const Pixels4 s = LoadPixels(src + i), d = LoadPixels(dst + i);
        const Pixels4 kept = _mm_packus_epi16(ScaleByInverseAlpha(WidenLow(d), SplatAlpha16(WidenLow(s))),
                                              ScaleByInverseAlpha(WidenHigh(d), SplatAlpha16(WidenHigh(s))));
        // The byte-wise saturating add does the work of the carry-bit step in the scalar loop.
        StorePixels(dst + i, _mm_adds_epu8(kept, s));
    }
    BlendPremultiplied(dst + i, src + i, count - i);
}

void BlendPremultiplyingWide(uint32_t* dst, const uint32_t* src, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const Pixels4 s = LoadPixels(src + i);
        // Alpha 255 leaves the colour unchanged by premultiplying and gives the destination weight
        // 0, so the source is the result. Alpha 0 premultiplies to nothing and keeps the
        // destination whole.
        if (OpaqueMask(s) == 0xFFFF) {
            StorePixels(dst + i, s);
            continue;
        }
        if (ClearMask(s) == 0xFFFF)
            continue;
        const Pixels4 d = LoadPixels(dst + i), sl = WidenLow(s), sh = WidenHigh(s);
        const Pixels4 kept = _mm_packus_epi16(ScaleByInverseAlpha(WidenLow(d), SplatAlpha16(sl)),
                                              ScaleByInverseAlpha(WidenHigh(d), SplatAlpha16(sh)));
        // Premultiply16 has to leave alpha unscaled and round as the scalar loop does, or a span's
        // last pixels would differ from the rest.
        StorePixels(dst + i, _mm_adds_epu8(kept, _mm_packus_epi16(Premultiply16(sl), Premultiply16(sh))));
    }
    BlendPremultiplying(dst + i, src + i, count - i);
}
#endif

// One colour over the span: the products of the source are the same for every pixel. (Fully opaque
// and fully clear colours take the copy and keep forms instead.)
void BlendAlphaConstant(uint32_t* dst, uint32_t src, int count) {
    const uint32_t a = src >> 24, ia = 255 - a;
    int i = 0;
#if SHELL_PIXEL_SSE2
    const __m128i s = WidenLow(_mm_set1_epi32(int(src)));
    // The source product and the rounding 128 are added up once; each pixel then adds only its own
    // destination product.
    const __m128i scaled = _mm_add_epi16(_mm_mullo_epi16(s, SplatAlpha16(s)), _mm_set1_epi16(128));
    const __m128i inverse = _mm_set1_epi16(short(ia));
    for (; i + 4 <= count; i += 4) {
        const Pixels4 d = LoadPixels(dst + i);
        const __m128i lo = _mm_add_epi16(scaled, _mm_mullo_epi16(WidenLow(d), inverse));
        const __m128i hi = _mm_add_epi16(scaled, _mm_mullo_epi16(WidenHigh(d), inverse));
        StorePixels(dst + i, _mm_packus_epi16(Div255Rounded16(lo), Div255Rounded16(hi)));
    }
#endif
    const uint32_t srb = (src & 0x00FF00FFu) * a + 0x00800080u,
                   sag = ((src >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    // Carries on where the wide loop stopped, or does the whole span when there is none. srb and
    // sag already contain the rounding 128.
    for (; i < count; ++i) {
        const uint32_t d = dst[i];
        uint32_t rb = srb + (d & 0x00FF00FFu) * ia, ag = sag + ((d >> 8) & 0x00FF00FFu) * ia;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
        dst[i] = rb | ag;
    }
}

void BlendCopyConstant(uint32_t* dst, uint32_t src, int count) {
    FillPixels(dst, src, count);
}
void BlendKeepConstant(uint32_t*, uint32_t, int) {}

void BlendCopy(uint32_t* dst, const uint32_t* src, int count) {
    // The rows must not overlap, and count must not be negative: the cast to size_t would turn -1
    // into an enormous length.
    std::memcpy(dst, src, size_t(count) * 4);
}
// A real function rather than null, so callers can call any table entry without a test.
void BlendKeep(uint32_t*, const uint32_t*, int) {}

template <size_t... I> constexpr std::array<BlendFunction, 121> MakeTable(std::index_sequence<I...>) {
    return {&BlendGeneric<int(I / 11), int(I % 11)>...};
}

std::array<BlendFunction, 121> BuildTable(PixelPath path) {
    auto table = MakeTable(std::make_index_sequence<121>());
    // The special loops replace generated entries at source code * 11 + destination code, so these
    // indices depend on the numeric values of BlendFactor.
    table[1 * 11 + 0] = &BlendCopy;
    table[0 * 11 + 1] = &BlendKeep;
    table[5 * 11 + 10] = &BlendAlpha;
    table[1 * 11 + 10] = &BlendPremultiplied;
#if SHELL_PIXEL_SSE2
    // Only two pairs differ between the tables; the rest use the same function on either path.
    if (path == PixelPath::Wide) {
        table[5 * 11 + 10] = &BlendAlphaWide;
        table[1 * 11 + 10] = &BlendPremultipliedWide;
    }
#else
    (void)path;
#endif
    return table;
}

} // namespace

BlendFunction GetBlendFunction(BlendFactor src, BlendFactor dst, PixelPath path) {
    // Both tables are built once, on the first call; initialisation of a local static is
    // thread-safe. The lookup checks no range, so both codes must lie in 0..10.
    static const std::array<BlendFunction, 121> wide = BuildTable(PixelPath::Wide),
                                                scalar = BuildTable(PixelPath::Scalar);
    return (path == PixelPath::Wide ? wide : scalar)[size_t(src) * 11 + size_t(dst)];
}

BlendFunction GetPremultiplyingBlendFunction(PixelPath path) {
#if SHELL_PIXEL_SSE2
    if (path == PixelPath::Wide)
        return &BlendPremultiplyingWide;
#endif
    (void)path;
    return &BlendPremultiplying;
}

// Recognises the blend by its address. Pairs without a constant form, BlendKeep and the
// premultiplied loops among them, give null, and the caller has to blend a real row.
ConstantBlendFunction ConstantFormOf(BlendFunction blend, uint32_t src) {
    if (blend == &BlendCopy)
        return &BlendCopyConstant;
    // The wide and the scalar loop are different addresses for one blend, so both are compared.
    if (blend == GetBlendFunction(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha) ||
        blend == GetBlendFunction(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, PixelPath::Scalar)) {
        const uint32_t a = src >> 24;
        return a == 255 ? &BlendCopyConstant : (a == 0 ? &BlendKeepConstant : &BlendAlphaConstant);
    }
    return nullptr;
}

void ApplyColorMask(uint32_t* dst, const uint32_t* original, int count, uint8_t colorMask) {
    // Builds a mask of the bits to take from the blended row. With red alone it is 0x000000FF, so
    // green, blue and alpha return from original, which must hold the pixels from before the
    // blend.
    uint32_t keep = 0;
    if (colorMask & ColorWriteRed)
        keep |= 0x000000FFu;
    if (colorMask & ColorWriteGreen)
        keep |= 0x0000FF00u;
    if (colorMask & ColorWriteBlue)
        keep |= 0x00FF0000u;
    if (colorMask & ColorWriteAlpha)
        keep |= 0xFF000000u;
    for (int i = 0; i < count; ++i)
        dst[i] = (dst[i] & keep) | (original[i] & ~keep);
}

} // namespace engine
