// The reduced levels of a texture (box-filtered halvings down to 1x1) and the sampler description of
// a texture from its base pixels and these levels. Owned by the texture or render surface that
// samples through it; main thread.
#pragma once

#include "engine/render/Sampler.h"

#include <cstdint>
#include <vector>

namespace engine {

class MipChain {
public:
    // Rebuilds every level below the base image.
    void Build(const uint32_t* base, int width, int height);
    void Clear();
    // Levels below the base.
    int Count() const { return int(m_levels.size()); }
    // Fills the sampler's levels: the base, then the reduced levels when withMips is set.
    void Describe(const uint32_t* base, int width, int height, bool withMips, Sampler& out) const;

    static int LevelCountFor(int width, int height);

private:
    struct Level {
        size_t offset;
        int width, height;
    };
    std::vector<uint32_t> m_pixels;
    std::vector<Level> m_levels;
};

} // namespace engine
