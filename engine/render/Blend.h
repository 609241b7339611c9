// Blending of RGBA8 spans: dst = src x srcFactor + dst x dstFactor for every pair of blend-factor
// codes, in exact integer arithmetic (the sum rounded to the nearest 1/255, then saturated).
// Plain functions; any thread.
#pragma once

#include "engine/render/ShaderProgram.h"

#include <cstdint>

namespace engine {

using BlendFunction = void (*)(uint32_t* dst, const uint32_t* src, int count);

BlendFunction GetBlendFunction(BlendFactor src, BlendFactor dst);
// One / OneMinusSrcAlpha of a straight-alpha source premultiplied on the way (the sprite blend in
// one pass): the same results as premultiplying first.
BlendFunction GetPremultiplyingBlendFunction();

// Keeps the channels outside the colour-write mask from `original`.
void ApplyColorMask(uint32_t* dst, const uint32_t* original, int count, uint8_t colorMask);

} // namespace engine
