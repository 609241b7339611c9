// Packed pixels of the software renderer: RGBA8 words (bytes R, G, B, A in memory, so a row of them
// is RGBA32 raw data) and 5-6-5 words, with the exact conversions between them. Plain functions;
// any thread.
#pragma once

#include "engine/core/Math.h"

#include <bit>
#include <cstdint>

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

// Linear interpolation of all four bytes at once; f runs 0..256 (256 gives b).
inline uint32_t LerpRGBA(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t rb = ((((a & 0x00FF00FFu) * (256 - f)) + ((b & 0x00FF00FFu) * f)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * (256 - f)) + (((b >> 8) & 0x00FF00FFu) * f)) & 0xFF00FF00u;
    return rb | ag;
}

inline uint32_t ColorToRGBA(const Color& c) {
    return PackRGBA(Color32(c));
}
inline Color RGBAToColor(uint32_t p) {
    return Color(UnpackRGBA(p));
}

} // namespace engine
