// A drawing surface for the sample's generated art: straight-alpha colours, y up (row 0 at the
// bottom, as textures store it), shapes filled over what is there with an anti-aliased edge, and
// saved as PNG through the engine's codec. Owns its pixels; any thread. Depends on engine/render.
#pragma once

#include "engine/core/Math.h"
#include "sample/art/ArtShapes.h"

#include <functional>
#include <string>
#include <vector>

namespace sampleart {

// The colour of a fill at a pixel centre (patterns, gradients).
using Paint = std::function<engine::Color(Point)>;

class ArtCanvas {
public:
    ArtCanvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Point Centre() const { return {m_width / 2.0f, m_height / 2.0f}; }

    // Composites the colour over the pixels the shape covers; the edge fades over `softness` pixels.
    void Fill(const Shape& shape, engine::Color color, float softness = 1);
    void Fill(const Shape& shape, const Paint& paint, float softness = 1);

    // False (with the reason) when the file cannot be encoded or written.
    bool SavePng(const std::string& path, std::string& error) const;

private:
    int m_width, m_height;
    std::vector<engine::Color> m_pixels;
};

// "#RRGGBB" or "#RRGGBBAA".
engine::Color Hex(const char* text);

} // namespace sampleart
