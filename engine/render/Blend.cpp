// The blend table: one loop per factor pair, generated from the factor definitions, with hand-written
// loops for the pairs sprites and canvases use most (SrcAlpha/OneMinusSrcAlpha, One/OneMinusSrcAlpha,
// One/Zero), which work on two channels per 32-bit operation.
#include "engine/render/Blend.h"

#include "engine/render/Pixel.h"

#include <array>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// The factor for channel c (0..3 = r, g, b, a) in 0..255.
template <int F> inline uint32_t Factor(uint32_t s, uint32_t d, int c) {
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
        return c == 3 ? 255 : std::min(sa, 255 - da);
    case BlendFactor::OneMinusSrcAlpha:
        return 255 - sa;
    }
    return 0;
}

template <int S, int D> void BlendGeneric(uint32_t* dst, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t s = src[i], d = dst[i], out = 0;
        for (int c = 0; c < 4; ++c) {
            uint32_t sc = (s >> (8 * c)) & 0xFF, dc = (d >> (8 * c)) & 0xFF;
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
        uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia + 0x00800080u;
        uint32_t ag = ((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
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
        uint32_t srb = (s & 0x00FF00FFu) * a + 0x00800080u;
        srb = ((srb + ((srb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        uint32_t sg = ((s >> 8) & 0xFFu) * a + 128u;
        sg = (sg + (sg >> 8)) >> 8;
        uint32_t rb = (d & 0x00FF00FFu) * ia + 0x00800080u;
        uint32_t ag = ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        rb += srb;
        ag += sg | (a << 16);
        rb |= ((rb & 0x01000100u) * 255) >> 8;
        ag |= ((ag & 0x01000100u) * 255) >> 8;
        dst[i] = (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
    }
}

void BlendCopy(uint32_t* dst, const uint32_t* src, int count) {
    std::memcpy(dst, src, size_t(count) * 4);
}
void BlendKeep(uint32_t*, const uint32_t*, int) {}

template <size_t... I> constexpr std::array<BlendFunction, 121> MakeTable(std::index_sequence<I...>) {
    return {&BlendGeneric<int(I / 11), int(I % 11)>...};
}

std::array<BlendFunction, 121> BuildTable() {
    auto table = MakeTable(std::make_index_sequence<121>());
    table[1 * 11 + 0] = &BlendCopy;
    table[0 * 11 + 1] = &BlendKeep;
    table[5 * 11 + 10] = &BlendAlpha;
    table[1 * 11 + 10] = &BlendPremultiplied;
    return table;
}

} // namespace

BlendFunction GetBlendFunction(BlendFactor src, BlendFactor dst) {
    static const std::array<BlendFunction, 121> table = BuildTable();
    return table[size_t(src) * 11 + size_t(dst)];
}

BlendFunction GetPremultiplyingBlendFunction() {
    return &BlendPremultiplying;
}

void ApplyColorMask(uint32_t* dst, const uint32_t* original, int count, uint8_t colorMask) {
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
