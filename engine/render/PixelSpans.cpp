// The span passes.
#include "engine/render/PixelSpans.h"

#include <algorithm>

namespace engine {

// Runs modulation, premultiplication and row blending over spans of packed pixels. Each pass takes
// four pixels a step where SSE2 and the requested path allow, then a scalar loop continues from
// the same index, finishing the remainder or doing the whole span. Both must round alike, or
// results would change with a pixel's position in the span.
void ModulateSpan(uint32_t* p, int n, const uint32_t c[4], PixelPath path) {
    const uint32_t c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3];
    int i = 0;
#if SHELL_PIXEL_SSE2
    // Colours up to 1.0 keep every product in 16 bits and every result in a byte.
    if (path == PixelPath::Wide && std::max({c0, c1, c2, c3}) <= 256) {
        const __m128i colour = _mm_setr_epi16(short(c0), short(c1), short(c2), short(c3), short(c0),
                                              short(c1), short(c2), short(c3));
        const __m128i k128 = _mm_set1_epi16(128);
        for (; i + 4 <= n; i += 4) {
            const Pixels4 t = LoadPixels(p + i);
            // The low half of the product is all of it here: at most 255 x 256 + 128 = 65408. A
            // channel of 200 at colour 128 gives 25728 >> 8 = 100.
            const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(WidenLow(t), colour), k128), 8);
            const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(WidenHigh(t), colour), k128), 8);
            StorePixels(p + i, _mm_packus_epi16(lo, hi));
        }
    }
#else
    (void)path;
#endif
    for (; i < n; ++i)
        p[i] = Modulate(p[i], c);
}

void PremultiplySpan(uint32_t* p, int n, PixelPath path) {
    int i = 0;
#if SHELL_PIXEL_SSE2
    if (path == PixelPath::Wide)
        for (; i + 4 <= n; i += 4) {
            const Pixels4 t = LoadPixels(p + i);
            // Widening splits the four pixels into two pairs; packing low before high restores
            // their order.
            StorePixels(p + i, _mm_packus_epi16(Premultiply16(WidenLow(t)), Premultiply16(WidenHigh(t))));
        }
#else
    (void)path;
#endif
    for (; i < n; ++i)
        p[i] = Premultiply(p[i]);
}

void LerpRows(uint32_t* out, const uint32_t* a, const uint32_t* b, uint32_t f, int count,
              const uint32_t* colour, PixelPath path) {
    int i = 0;
#if SHELL_PIXEL_SSE2
    // (a x (256 - f) + b x f) >> 8 per 16-bit channel (at most 255 x 256), then the modulation in
    // the same registers when the colour keeps it in 16 bits.
    const bool modulate = colour != nullptr;
    // A null colour must be ruled out before its entries are read. A colour above 1.0 sends the
    // entire row to the scalar loop, where Modulate saturates.
    if (path == PixelPath::Wide &&
        (!modulate || std::max({colour[0], colour[1], colour[2], colour[3]}) <= 256)) {
        // The weights sum to 256, so f = 64 between 100 and 200 gives (100 x 192 + 200 x 64) >> 8
        // = 125.
        const __m128i wa = _mm_set1_epi16(short(256 - f)), wb = _mm_set1_epi16(short(f));
        const __m128i k128 = _mm_set1_epi16(128);
        const __m128i tint =
            modulate ? _mm_setr_epi16(short(colour[0]), short(colour[1]), short(colour[2]), short(colour[3]),
                                      short(colour[0]), short(colour[1]), short(colour[2]), short(colour[3]))
                     : _mm_setzero_si128();
        auto lerp = [&](__m128i x, __m128i y) {
            // The blend is cut back to 8 bits before the tint, without rounding, because LerpRGBA
            // followed by Modulate does the same; merging the two shifts would break the match.
            __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wa), _mm_mullo_epi16(y, wb)), 8);
            return modulate ? _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(v, tint), k128), 8) : v;
        };
        for (; i + 4 <= count; i += 4) {
            const Pixels4 pa = LoadPixels(a + i), pb = LoadPixels(b + i);
            StorePixels(out + i, _mm_packus_epi16(lerp(WidenLow(pa), WidenLow(pb)),
                                                  lerp(WidenHigh(pa), WidenHigh(pb))));
        }
    }
#else
    (void)path;
#endif
    for (; i < count; ++i)
        out[i] = colour ? Modulate(LerpRGBA(a[i], b[i], f), colour) : LerpRGBA(a[i], b[i], f);
}

} // namespace engine
