// Whole-span passes of the span shading over packed RGBA8 pixels: modulation by a fixed-point
// colour, premultiplication and the blend of two rows. Each has a wide form (four pixels a step on
// SSE2, or a loop the compiler vectorises) and the scalar reference it equals bit for bit.
// Plain functions; any thread.
#pragma once

#include "engine/render/Pixel.h"

#include <cstdint>

namespace engine {

// p[i] x colour per channel (fixed point: 1.0 = 256, at most 4.0), rounded, saturated at 255.
void ModulateSpan(uint32_t* p, int count, const uint32_t colour[4], PixelPath path = PixelPath::Wide);
// The colour channels times alpha, each rounded as Div255; alpha stays.
void PremultiplySpan(uint32_t* p, int count, PixelPath path = PixelPath::Wide);
// out[i] = LerpRGBA(a[i], b[i], f) for f in 0..256, then modulated by colour when one is given.
void LerpRows(uint32_t* out, const uint32_t* a, const uint32_t* b, uint32_t f, int count,
              const uint32_t* colour = nullptr, PixelPath path = PixelPath::Wide);

} // namespace engine
