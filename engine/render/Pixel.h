// Packed pixels of the software renderer: RGBA8 words (bytes R, G, B, A in memory, so a row of them
// is RGBA32 raw data) and 5-6-5 words, with the exact conversions between them; on SSE2 machines
// the same arithmetic on four pixels at a time (16-bit channels). Plain functions; any thread.
#pragma once

#include "engine/core/Math.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define SHELL_PIXEL_SSE2 1
#endif

namespace engine {

static_assert(std::endian::native == std::endian::little, "packed pixels assume a little-endian machine");

inline constexpr uint32_t PackRGBA(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
inline constexpr uint32_t PackRGBA(Color32 c) {
    return PackRGBA(c.r, c.g, c.b, c.a);
}
inline constexpr Color32 UnpackRGBA(uint32_t p) {
    return Color32(uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24));
}
inline constexpr uint32_t AlphaOf(uint32_t p) {
    return p >> 24;
}

// round(x / 255) for 0 <= x <= 65535.
inline constexpr uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// 5-6-5: red in the top bits. Expansion replicates the top bits, packing rounds to nearest.
inline constexpr uint16_t PackRGB565(uint32_t rgba) {
    uint32_t r = (rgba & 0xFF) * 31 + 127, g = ((rgba >> 8) & 0xFF) * 63 + 127,
             b = ((rgba >> 16) & 0xFF) * 31 + 127;
    return uint16_t(((r / 255) << 11) | ((g / 255) << 5) | (b / 255));
}
inline constexpr uint32_t UnpackRGB565(uint16_t p) {
    uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return PackRGBA((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255);
}

// Wide: the fastest form of a pixel loop on this machine; Scalar: one pixel at a time, the reference
// the wide form must equal.
enum class PixelPath : uint8_t { Wide, Scalar };

// t x c per channel, c in fixed point (1.0 = 256, at most 4.0), rounded, saturated at 255.
inline uint32_t Modulate(uint32_t t, const uint32_t c[4]) {
    uint32_t r = ((t & 0xFF) * c[0] + 128) >> 8, g = (((t >> 8) & 0xFF) * c[1] + 128) >> 8;
    uint32_t b = (((t >> 16) & 0xFF) * c[2] + 128) >> 8, a = ((t >> 24) * c[3] + 128) >> 8;
    return PackRGBA(r > 255 ? 255 : r, g > 255 ? 255 : g, b > 255 ? 255 : b, a > 255 ? 255 : a);
}

// The colour channels times alpha, each rounded as Div255; alpha stays.
inline uint32_t Premultiply(uint32_t p) {
    uint32_t a = p >> 24;
    uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t g = Div255(((p >> 8) & 0xFF) * a);
    return rb | (g << 8) | (a << 24);
}

// Linear interpolation of all four bytes at once; f runs 0..256 (256 gives b).
inline uint32_t LerpRGBA(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t rb = ((((a & 0x00FF00FFu) * (256 - f)) + ((b & 0x00FF00FFu) * f)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * (256 - f)) + (((b >> 8) & 0x00FF00FFu) * f)) & 0xFF00FF00u;
    return rb | ag;
}

#if SHELL_PIXEL_SSE2
// Four pixels, or the 16-bit channels of two (the low or high half of four).
using Pixels4 = __m128i;

inline Pixels4 LoadPixels(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void StorePixels(uint32_t* p, Pixels4 v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
inline Pixels4 WidenLow(Pixels4 v) {
    return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}
inline Pixels4 WidenHigh(Pixels4 v) {
    return _mm_unpackhi_epi8(v, _mm_setzero_si128());
}
// Each 16-bit alpha channel copied to the other three channels of its pixel.
inline Pixels4 SplatAlpha16(Pixels4 wide) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
// Div255 of each 16-bit channel that already has the +128 rounding term added; exact below 65408.
inline Pixels4 Div255Rounded16(Pixels4 x) {
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// Mask of the pixels whose alpha byte is 255, and of those whose alpha byte is 0 (bit 3 of each
// pixel's nibble of the byte mask).
inline int OpaqueMask(Pixels4 v) {
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alpha), alpha));
}
inline int ClearMask(Pixels4 v) {
    return _mm_movemask_epi8(
        _mm_cmpeq_epi32(_mm_and_si128(v, _mm_set1_epi32(int(0xFF000000u))), _mm_setzero_si128()));
}
// Premultiplies the colour channels of two widened pixels, each rounded as Div255; alpha stays.
inline Pixels4 Premultiply16(Pixels4 wide) {
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i scaled =
        Div255Rounded16(_mm_add_epi16(_mm_mullo_epi16(wide, SplatAlpha16(wide)), _mm_set1_epi16(128)));
    return _mm_or_si128(_mm_andnot_si128(alphaLanes, scaled), _mm_and_si128(alphaLanes, wide));
}
#endif

// count pixels of one value.
inline void FillPixels(uint32_t* p, uint32_t value, int count) {
#if SHELL_PIXEL_SSE2
    if (count >= 4) {
        // Four at a time; the last four overlap the ones before when count is not a multiple of 4.
        const Pixels4 v = _mm_set1_epi32(int(value));
        for (int i = 0; i + 4 < count; i += 4)
            StorePixels(p + i, v);
        StorePixels(p + count - 4, v);
        return;
    }
#endif
    if (count <= 0)
        return;
    if (count <= 3) { // short runs (slivers) without a loop: first, middle and last cover them
        p[0] = value, p[count / 2] = value, p[count - 1] = value;
        return;
    }
    for (int i = 0; i < count; ++i)
        p[i] = value;
}

inline uint32_t ColorToRGBA(const Color& c) {
    return PackRGBA(Color32(c));
}
inline Color RGBAToColor(uint32_t p) {
    return Color(UnpackRGBA(p));
}

} // namespace engine
