// Render target buffers.
#include "engine/render/RenderSurface.h"

#include "engine/render/Pixel.h"

#include <algorithm>

namespace engine {

// Keeps the colour and depth buffers of a render target and derives from them what texture
// sampling reads. Each change raises a version number, which DescribeForSampling compares with the
// versions stored beside the expanded copy and the mip levels to decide what to rebuild. Code that
// writes through the raw buffer pointers must therefore call MarkModified, and MarkDepthWritten
// when it touched depth. Pixels lie row by row, at index y * width + x.
PixelRect PixelRect::Intersect(const PixelRect& o) const {
    // In 64 bits: far-away rectangles (a script can give any int) must not wrap round.
    int64_t x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int64_t x1 = std::min(int64_t(x) + width, int64_t(o.x) + o.width);
    int64_t y1 = std::min(int64_t(y) + height, int64_t(o.y) + o.height);
    // Rectangles that do not meet give a negative difference, raised to 0 here: x 0..10 against x
    // 20..25 gives x0 = 20, x1 = 10 and width 0, which Empty() reports.
    return {int(x0), int(y0), int(std::max<int64_t>(0, x1 - x0)), int(std::max<int64_t>(0, y1 - y0))};
}

void RenderSurface::Allocate(int width, int height, bool rgb565, bool hasDepth) {
    Free();
    m_width = width;
    m_height = height;
    m_rgb565 = rgb565;
    size_t count = size_t(width) * size_t(height);
    if (rgb565)
        m_color565.assign(count, 0);
    else
        m_color32.assign(count, 0);
    if (hasDepth)
        m_depth.assign(count, 1.0f);
    m_depthUniform = true;
    m_uniformDepth = 1.0f;
    MarkModified();
}

void RenderSurface::Free() {
    m_width = m_height = 0;
    m_color32 = {};
    m_color565 = {};
    m_depth = {};
    m_expanded = {};
    m_mips.Clear();
    // m_version starts at 1 and only grows, so 0 matches no contents and the next sampling
    // rebuilds what it needs.
    m_expandedVersion = m_mipsVersion = 0;
    MarkModified();
}

void RenderSurface::Clear(PixelRect rect, bool color, Color value, bool depth, float depthValue) {
    rect = rect.Intersect(Bounds());
    if (rect.Empty())
        return;
    if (color) {
        uint32_t packed = ColorToRGBA(value);
        uint16_t packed565 = PackRGB565(packed);
        for (int y = rect.y; y < rect.yMax(); ++y) {
            size_t row = size_t(y) * size_t(m_width) + size_t(rect.x);
            if (m_rgb565)
                std::fill_n(m_color565.data() + row, rect.width, packed565);
            else
                std::fill_n(m_color32.data() + row, rect.width, packed);
        }
    }
    if (depth && HasDepth()) {
        for (int y = rect.y; y < rect.yMax(); ++y)
            std::fill_n(m_depth.data() + size_t(y) * size_t(m_width) + size_t(rect.x), rect.width,
                        depthValue);
        bool whole = rect == Bounds();
        if (whole) {
            m_depthUniform = true;
            m_uniformDepth = depthValue;
        } else if (!m_depthUniform || m_uniformDepth != depthValue) {
            // A partial clear to another value ends uniformity. With 1.0 everywhere, clearing a
            // corner to 1.0 keeps the flag, while 0.5 lands here; after that only a whole clear or
            // Allocate sets it again.
            m_depthUniform = false;
        }
    }
    MarkModified();
}

uint32_t RenderSurface::ReadPixel(int x, int y) const {
    size_t i = size_t(y) * size_t(m_width) + size_t(x);
    return m_rgb565 ? UnpackRGB565(m_color565[i]) : m_color32[i];
}

void RenderSurface::ReadRow(int x, int y, int count, uint32_t* out) const {
    size_t i = size_t(y) * size_t(m_width) + size_t(x);
    if (!m_rgb565) {
        std::copy_n(m_color32.data() + i, count, out);
        return;
    }
    for (int k = 0; k < count; ++k)
        out[k] = UnpackRGB565(m_color565[i + size_t(k)]);
}

void RenderSurface::DescribeForSampling(bool withMips, Sampler& out) {
    const uint32_t* base = m_color32.data();
    if (m_rgb565) {
        if (m_expandedVersion != m_version) {
            m_expanded.resize(m_color565.size());
            for (size_t i = 0; i < m_color565.size(); ++i)
                m_expanded[i] = UnpackRGB565(m_color565[i]);
            m_expandedVersion = m_version;
        }
        base = m_expanded.data();
    }
    // Must follow the expansion, since the levels are built from base. When mips are not asked
    // for, stale levels keep their old version and are rebuilt on a later request.
    if (withMips && m_mipsVersion != m_version) {
        m_mips.Build(base, m_width, m_height);
        m_mipsVersion = m_version;
    }
    m_mips.Describe(base, m_width, m_height, withMips, out);
}

} // namespace engine
