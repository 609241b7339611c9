// Blending of RGBA8 spans: dst = src x srcFactor + dst x dstFactor for every pair of blend-factor
// codes, in exact integer arithmetic (the sum rounded to the nearest 1/255, then saturated). The
// common pairs have a wide form (four pixels a step on SSE2) next to the scalar reference it must
// equal bit for bit, and a form for a source of one colour. Plain functions; any thread.
#pragma once

#include "engine/render/Pixel.h"
#include "engine/render/ShaderProgram.h"

#include <cstdint>

namespace engine {

using BlendFunction = void (*)(uint32_t* dst, const uint32_t* src, int count);
// Every pixel of the source is `src`.
using ConstantBlendFunction = void (*)(uint32_t* dst, uint32_t src, int count);

BlendFunction GetBlendFunction(BlendFactor src, BlendFactor dst, PixelPath path = PixelPath::Wide);
// One / OneMinusSrcAlpha of a straight-alpha source premultiplied on the way (the sprite blend in
// one pass): the same results as premultiplying first.
BlendFunction GetPremultiplyingBlendFunction(PixelPath path = PixelPath::Wide);
// The form of a blend function from this table for a source of the one colour src (the same
// results as the function over a row of it); null for blends without one. A blend that leaves src
// itself gives the form of One / Zero.
ConstantBlendFunction ConstantFormOf(BlendFunction blend, uint32_t src);

// Keeps the channels outside the colour-write mask from `original`.
void ApplyColorMask(uint32_t* dst, const uint32_t* original, int count, uint8_t colorMask);

} // namespace engine
