// Texture sampling for the rasterizer and for shader programs: the RGBA8 levels a texture offers,
// point, bilinear and trilinear filtering with clamp or repeat wrapping, in 16.16 fixed point so that
// results are the same on every machine. Plain data and inline functions; any thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Pixel.h"
#include "engine/render/TextureFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct TextureLevel {
    const uint32_t* pixels = nullptr; // bottom row first
    int width = 0, height = 0;
};

inline constexpr int kMaxTextureLevels = 15; // 16384 down to 1

// What a texture offers the sampler, and the level(s) chosen for the primitive being drawn.
struct Sampler {
    TextureLevel levels[kMaxTextureLevels];
    int levelCount = 0;
    bool repeat = false;
    FilterMode filter = FilterMode::Bilinear;
    int level = 0;           // chosen level
    int nextLevel = 0;       // trilinear: the level blended in
    uint32_t levelBlend = 0; // trilinear: 0..256 weight of nextLevel

    bool Valid() const { return levelCount > 0 && levels[0].pixels; }
    const TextureLevel& Current() const { return levels[level]; }

    // Chooses the level(s) for a primitive whose texture coordinates change by `footprint` (in uv
    // units) per pixel.
    void SelectLevel(float footprint) {
        level = nextLevel = 0;
        levelBlend = 0;
        if (levelCount <= 1 || !(footprint > 0))
            return;
        float lod = std::log2(footprint * float(std::max(levels[0].width, levels[0].height)));
        float maxLod = float(levelCount - 1);
        if (filter == FilterMode::Trilinear) {
            lod = Mathf::Clamp(lod, 0.0f, maxLod);
            level = int(lod);
            nextLevel = std::min(level + 1, levelCount - 1);
            levelBlend = uint32_t((lod - float(level)) * 256.0f);
        } else {
            level = nextLevel = int(Mathf::Clamp(std::floor(lod + 0.5f), 0.0f, maxLod));
        }
    }

    // Packed RGBA8 at (u, v).
    uint32_t Sample(float u, float v) const;
    Color SampleColor(float u, float v) const { return RGBAToColor(Sample(u, v)); }
};

// Texel coordinate to 16.16 fixed point, clamped far outside any texture so that the conversion is
// always defined.
inline int32_t ToFixed16(float texel) {
    float f = texel * 65536.0f;
    f = f > -1.0e9f ? (f < 1.0e9f ? f : 1.0e9f) : -1.0e9f; // NaN becomes the lower limit
    return int32_t(f);
}

inline int WrapIndex(int i, int size, bool repeat) {
    if (!repeat)
        return i < 0 ? 0 : (i >= size ? size - 1 : i);
    if ((size & (size - 1)) == 0)
        return i & (size - 1);
    i %= size;
    return i < 0 ? i + size : i;
}

// Point sample at fixed texel coordinates (16.16, texel centres at +0.5).
inline uint32_t FetchPoint(const TextureLevel& t, int64_t tu, int64_t tv, bool repeat) {
    int x = WrapIndex(int(tu >> 16), t.width, repeat), y = WrapIndex(int(tv >> 16), t.height, repeat);
    return t.pixels[size_t(y) * size_t(t.width) + size_t(x)];
}

// Bilinear sample at fixed texel coordinates already shifted by half a texel. Texels inside the
// level need no wrapping, and a sample on a texel centre is that texel.
inline uint32_t FetchBilinear(const TextureLevel& t, int64_t tu, int64_t tv, bool repeat) {
    int ix = int(tu >> 16), iy = int(tv >> 16);
    uint32_t fx = uint32_t(tu >> 8) & 0xFF, fy = uint32_t(tv >> 8) & 0xFF;
    uint32_t c00, c10, c01, c11;
    if (unsigned(ix) < unsigned(t.width - 1) && unsigned(iy) < unsigned(t.height - 1)) {
        const uint32_t* p = t.pixels + size_t(iy) * size_t(t.width) + size_t(ix);
        c00 = p[0], c10 = p[1], c01 = p[t.width], c11 = p[t.width + 1];
    } else {
        int x0 = WrapIndex(ix, t.width, repeat), x1 = WrapIndex(ix + 1, t.width, repeat);
        const uint32_t* r0 = t.pixels + size_t(WrapIndex(iy, t.height, repeat)) * size_t(t.width);
        const uint32_t* r1 = t.pixels + size_t(WrapIndex(iy + 1, t.height, repeat)) * size_t(t.width);
        c00 = r0[x0], c10 = r0[x1], c01 = r1[x0], c11 = r1[x1];
    }
    if ((fx | fy) == 0)
        return c00;
    // Vertical first: the row-cached path of the rasterizer blends in the same order.
    return LerpRGBA(LerpRGBA(c00, c01, fy), LerpRGBA(c10, c11, fy), fx);
}

inline uint32_t SampleLevel(const TextureLevel& t, FilterMode filter, bool repeat, float u, float v) {
    if (filter == FilterMode::Point)
        return FetchPoint(t, ToFixed16(u * float(t.width)), ToFixed16(v * float(t.height)), repeat);
    return FetchBilinear(t, ToFixed16(u * float(t.width) - 0.5f), ToFixed16(v * float(t.height) - 0.5f),
                         repeat);
}

inline uint32_t Sampler::Sample(float u, float v) const {
    uint32_t c = SampleLevel(levels[level], filter, repeat, u, v);
    if (levelBlend == 0)
        return c;
    return LerpRGBA(c, SampleLevel(levels[nextLevel], filter, repeat, u, v), levelBlend);
}

} // namespace engine
