// Mip level generation.
#include "engine/render/MipChain.h"

#include <algorithm>

namespace engine {

// Builds a texture's reduced levels into one shared pixel array and describes them to a sampler.
// Build lays out sizes and offsets, then averages each level from the one above it; Describe hands
// out pointers into that array, which the next Build or Clear makes stale.
int MipChain::LevelCountFor(int width, int height) {
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return std::min(levels, kMaxTextureLevels);
}

void MipChain::Clear() {
    m_pixels.clear();
    m_levels.clear();
}

void MipChain::Build(const uint32_t* base, int width, int height) {
    Clear();
    int total = LevelCountFor(width, height);
    size_t size = 0;
    // A 5x2 base has 3 levels in all, so this adds 2x1 and 1x1.
    for (int l = 1, w = width, h = height; l < total; ++l) {
        w = std::max(1, w / 2), h = std::max(1, h / 2);
        m_levels.push_back({size, w, h});
        size += size_t(w) * size_t(h);
    }
    // Sized once before filling, so src can point at the previous level without a reallocation
    // moving it.
    m_pixels.resize(size);
    const uint32_t* src = base;
    int sw = width, sh = height;
    for (const Level& level : m_levels) {
        uint32_t* dst = m_pixels.data() + level.offset;
        for (int y = 0; y < level.height; ++y) {
            // The clamp repeats the last row when the source is one pixel high. For odd sizes the
            // last row or column is left out: 5 columns reduce to 2, read from columns 0 to 3.
            const uint32_t* r0 = src + size_t(std::min(2 * y, sh - 1)) * size_t(sw);
            const uint32_t* r1 = src + size_t(std::min(2 * y + 1, sh - 1)) * size_t(sw);
            for (int x = 0; x < level.width; ++x) {
                int x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
                uint32_t a = r0[x0], b = r0[x1], c = r1[x0], d = r1[x1];
                uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    uint32_t s = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) +
                                 ((d >> shift) & 0xFF);
                    // Adding 2 rounds to nearest: a sum of 7 gives 9 / 4 = 2. The largest sum,
                    // 1020, gives 255, so no channel spills into the next.
                    out |= ((s + 2) / 4) << shift;
                }
                dst[size_t(y) * size_t(level.width) + size_t(x)] = out;
            }
        }
        src = dst;
        sw = level.width, sh = level.height;
    }
}

void MipChain::Describe(const uint32_t* base, int width, int height, bool withMips, Sampler& out) const {
    out.levels[0] = {base, width, height};
    out.levelCount = 1;
    if (!withMips)
        return;
    for (const Level& level : m_levels) {
        if (out.levelCount >= kMaxTextureLevels)
            break;
        out.levels[out.levelCount++] = {m_pixels.data() + level.offset, level.width, level.height};
    }
}

} // namespace engine
