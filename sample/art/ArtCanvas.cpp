// Filling shapes and writing the canvas as PNG.
#include "sample/art/ArtCanvas.h"

#include "engine/render/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace sampleart {

// Holds a grid of colours, transparent at first, that each Fill composites onto in call order, so
// later shapes lie over earlier ones. The plain-colour Fill wraps its colour in a Paint and uses
// the other. SavePng turns the floats into bytes and leaves the canvas unchanged.
ArtCanvas::ArtCanvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height), engine::Color(0, 0, 0, 0)) {}

void ArtCanvas::Fill(const Shape& shape, engine::Color color, float softness) {
    Fill(
        shape, [color](Point) { return color; }, softness);
}

void ArtCanvas::Fill(const Shape& shape, const Paint& paint, float softness) {
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const Point p{float(x) + 0.5f, float(y) + 0.5f};
            // Maps distance to coverage around the edge. With softness 1, a distance of -0.5 gives
            // 1, 0 gives 0.5 and 0.5 gives 0. Softness must be above zero.
            const float coverage = std::clamp(0.5f - shape(p) / softness, 0.0f, 1.0f);
            if (coverage <= 0)
                continue;
            const engine::Color src = paint(p);
            engine::Color& dst = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
            const float a = src.a * coverage, outA = a + dst.a * (1 - a);
            // Both layers are fully transparent here, and mix would divide by zero.
            if (outA <= 0)
                continue;
            // Weights by alpha and divides it out again, as colours are not premultiplied.
            // Half-covered opaque red over an empty pixel stays pure red with alpha 0.5, without a
            // dark fringe.
            auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / outA; };
            dst = engine::Color(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA);
        }
    }
}

bool ArtCanvas::SavePng(const std::string& path, std::string& error) const {
    std::vector<uint8_t> rgba;
    rgba.reserve(m_pixels.size() * 4);
    for (const engine::Color& c : m_pixels)
        for (float channel : {c.r, c.g, c.b, c.a})
            rgba.push_back(uint8_t(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255)));
    std::vector<uint8_t> png;
    if (!engine::EncodePng(m_width, m_height, rgba.data(), png, error))
        return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // A failed open leaves the stream in a failed state too, so this one test covers both opening
    // and writing.
    if (!out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

engine::Color Hex(const char* text) {
    const unsigned long bits = std::strtoul(text + 1, nullptr, 16);
    // Nine characters, counting the '#', mean alpha is given; otherwise an opaque 0xff is
    // appended. "#FF8000" becomes 0xFF8000FF, about (1, 0.5, 0, 1).
    const bool withAlpha = std::char_traits<char>::length(text) == 9;
    const unsigned long rgba = withAlpha ? bits : (bits << 8 | 0xff);
    return engine::Color(float((rgba >> 24) & 0xff) / 255, float((rgba >> 16) & 0xff) / 255,
                         float((rgba >> 8) & 0xff) / 255, float(rgba & 0xff) / 255);
}

} // namespace sampleart
