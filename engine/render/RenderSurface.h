// The pixels a render target owns: a colour buffer (RGBA8, or 5-6-5 for RGB565 targets), an optional
// depth buffer, and the RGBA8 levels through which the target is sampled as a texture (expanded from
// 5-6-5 and mip-mapped on demand, when the contents changed since). Used by render textures and the
// screen framebuffer; main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/MipChain.h"

#include <cstdint>
#include <vector>

namespace engine {

// True when the block lies wholly inside a width x height area (checked in 64 bits: no sum of
// ints can wrap round and pass).
inline bool BlockInside(int x, int y, int blockWidth, int blockHeight, int width, int height) {
    return x >= 0 && y >= 0 && blockWidth >= 0 && blockHeight >= 0 && int64_t(x) + blockWidth <= width &&
           int64_t(y) + blockHeight <= height;
}

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    int xMax() const { return x + width; }
    int yMax() const { return y + height; }
    bool Empty() const { return width <= 0 || height <= 0; }
    PixelRect Intersect(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

class RenderSurface {
public:
    // Allocates cleared buffers (transparent black, depth 1). Sizes must be valid (checked by callers).
    void Allocate(int width, int height, bool rgb565, bool hasDepth);
    void Free();
    bool Allocated() const { return m_width > 0; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsRgb565() const { return m_rgb565; }
    bool HasDepth() const { return !m_depth.empty(); }
    PixelRect Bounds() const { return {0, 0, m_width, m_height}; }

    uint32_t* Color32() { return m_color32.data(); }
    uint16_t* Color565() { return m_color565.data(); }
    float* Depth() { return m_depth.data(); }

    // Clears the rectangle (clipped to the surface) of the colour and/or depth buffer.
    void Clear(PixelRect rect, bool color, Color value, bool depth, float depthValue);
    // Pixel at (x, y) as RGBA8 (5-6-5 expanded; alpha 255).
    uint32_t ReadPixel(int x, int y) const;
    // A row segment as RGBA8.
    void ReadRow(int x, int y, int count, uint32_t* out) const;

    // Called after anything drew into the surface.
    void MarkModified() { ++m_version; }
    uint64_t Version() const { return m_version; }
    // True while the whole depth buffer holds one cleared value and nothing wrote depth since.
    bool DepthUniform() const { return m_depthUniform; }
    float UniformDepth() const { return m_uniformDepth; }
    void MarkDepthWritten() { m_depthUniform = false; }

    // Describes the surface for sampling (with its mip levels when asked), refreshing the sampling
    // copy first if the contents changed.
    void DescribeForSampling(bool withMips, Sampler& out);

private:
    int m_width = 0, m_height = 0;
    bool m_rgb565 = false;
    std::vector<uint32_t> m_color32;
    std::vector<uint16_t> m_color565;
    std::vector<float> m_depth;
    uint64_t m_version = 1;
    bool m_depthUniform = true;
    float m_uniformDepth = 1.0f;
    // The RGBA8 copy sampled from a 5-6-5 surface, and the mip levels, each with the contents
    // version it was made from.
    std::vector<uint32_t> m_expanded;
    MipChain m_mips;
    uint64_t m_expandedVersion = 0, m_mipsVersion = 0;
};

} // namespace engine
